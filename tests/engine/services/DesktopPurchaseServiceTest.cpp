/*
 * Checks how the desktop store turns purchase requests into listener calls, and how its ledger
 * file carries unfinished purchases over to a later store. The usual path is Initialize with a
 * Recorder and the Catalog, a Frame that reports the result, then InitiatePurchase and another
 * Frame that answers it; the Recorder keeps each call as text to compare. A restart is played by
 * building another store on the same ledger path, and damage by rewriting the file between two
 * stores. Transaction ids contain a random part, so they are compared masked, except where their
 * uniqueness is the point.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/services/DesktopPurchaseService.h"
#include "engine/services/SettingsError.h"
#include "tests/engine/services/TempDirectory.h"

namespace {

using engine::DesktopPurchaseService;
using engine::PurchaseFailureReason;
using engine::PurchaseOutcome;

// Both products are in Catalog(), but only the coins have a price in Listing(), so the gems stand
// for a product the store does not sell.
const std::string kCoins = "com.example.coins";
const std::string kGems = "com.example.gems";

// A transaction id with its run's random part written as "*", so cases can name ids.
std::string Masked(const std::string& text) {
  // Turns "desktop.", 16 hex digits and ".1" into "desktop.*.1". An id without the random part,
  // such as "desktop.3", passes through unchanged.
  static const std::regex run("desktop\\.[0-9a-f]{16}\\.");
  return std::regex_replace(text, run, "desktop.*.");
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, which the comparisons of damaged and repaired ledgers
  // need. A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes down every call the store makes, with the frame it came in.
class Recorder : public engine::StoreListener {
 public:
  void OnInitialized(engine::StoreController& c, engine::ExtensionProvider&) override {
    calls.push_back("initialized");
    controller = &c;
  }
  void OnInitializeFailed(engine::InitializationFailureReason reason, const std::string&) override {
    calls.push_back(std::string("init failed ") + engine::ToString(reason));
  }
  engine::PurchaseProcessingResult ProcessPurchase(const engine::Product& product) override {
    calls.push_back("process " + product.definition.id + " " + Masked(product.transactionID));
    // Kept unmasked next to the masked text, because masking would make ids of different runs look
    // equal.
    transactions.push_back(product.transactionID);
    return answer;
  }
  void OnPurchaseFailed(const engine::Product& product, PurchaseFailureReason reason) override {
    calls.push_back("failed " + product.definition.id + " " + engine::ToString(reason));
  }
  void OnPurchaseDeferred(const engine::Product& product) override {
    calls.push_back("deferred " + product.definition.id);
  }
  std::vector<std::string> calls;
  std::vector<std::string> transactions;  // as the store gave them
  engine::StoreController* controller = nullptr;
  // What ProcessPurchase returns. Complete lets the store finish the purchase; a test sets Pending
  // to leave it unfinished in the ledger.
  engine::PurchaseProcessingResult answer = engine::PurchaseProcessingResult::Complete;
};

// The price key spells the product id with underscores for its dots: com.example.coins becomes
// com_example_coins.
engine::Settings Listing() {
  engine::Settings settings;
  settings.Set("purchases.prices.com_example_coins", "$ 0.99");
  return settings;
}

engine::ConfigurationBuilder Catalog() {
  engine::ConfigurationBuilder builder;
  builder.AddProduct(kCoins, engine::ProductType::Consumable)
      .AddProduct(kGems, engine::ProductType::Consumable);
  return builder;
}

class DesktopPurchaseServiceTest : public ::testing::Test {
 protected:
  DesktopPurchaseServiceTest() { engine::Log::SetQuiet(true); }
  // One frame of the store: answers at its start, finishing at its end.
  void Frame(DesktopPurchaseService& store) {
    // PollInput is where the listener is called and EndOfFrame where a completed purchase is
    // settled, so swapping them would put off the settling by a frame.
    store.PollInput();
    store.EndOfFrame();
  }
  Recorder listener;
};

// A catalog product without a price does not fail the start: it can still be looked up but is
// marked as not available.
TEST_F(DesktopPurchaseServiceTest, InitialisesLaterWithTheListedPricesOnly) {
  DesktopPurchaseService store(Listing(), "");
  store.Initialize(listener, Catalog());
  EXPECT_TRUE(listener.calls.empty()) << "never inside the call";
  Frame(store);
  ASSERT_EQ(listener.calls, std::vector<std::string>{"initialized"});
  const engine::Product* coins = store.products().WithID(kCoins);
  const engine::Product* gems = store.products().WithID(kGems);
  ASSERT_TRUE(coins && gems);
  EXPECT_EQ(coins->metadata.localizedPriceString, "$ 0.99");
  EXPECT_TRUE(coins->availableToPurchase);
  EXPECT_FALSE(gems->availableToPurchase) << "the store does not list it";
}

// The first case has a listed price but purchasing switched off, the second has no prices at all,
// so each reaches its own failure reason.
TEST_F(DesktopPurchaseServiceTest, InitialisationFailsWhenSwitchedOffOrNothingIsListed) {
  engine::Settings off = Listing();
  off.Set("purchases.available", false);
  struct Case {
    engine::Settings settings;
    const char* expected;
  } cases[] = {{off, "init failed PurchasingUnavailable"},
               {engine::Settings(), "init failed NoProductsAvailable"}};
  for (Case& c : cases) {
    Recorder heard;
    DesktopPurchaseService store(c.settings, "");
    store.Initialize(heard, Catalog());
    Frame(store);
    EXPECT_EQ(heard.calls, std::vector<std::string>{c.expected});
    // A store that failed to start still answers a request, and does so on the next frame like any
    // other outcome.
    store.InitiatePurchase(kCoins);
    Frame(store);
    EXPECT_EQ(heard.calls.back(), "failed com.example.coins PurchasingUnavailable");
  }
}

TEST_F(DesktopPurchaseServiceTest, EachOutcomeReachesTheListenerOnALaterFrame) {
  struct Case {
    PurchaseOutcome outcome;
    std::string product;
    std::string heard;
  } cases[] = {
      {PurchaseOutcome::Approve, kCoins, "process com.example.coins desktop.*.1"},
      {PurchaseOutcome::Cancel, kCoins, "failed com.example.coins UserCancelled"},
      {PurchaseOutcome::Decline, kCoins, "failed com.example.coins PaymentDeclined"},
      {PurchaseOutcome::Duplicate, kCoins, "failed com.example.coins DuplicateTransaction"},
      {PurchaseOutcome::Defer, kCoins, "deferred com.example.coins"},
      {PurchaseOutcome::Approve, kGems, "failed com.example.gems ProductUnavailable"},
      {PurchaseOutcome::Approve, "com.example.nothing",
       "failed com.example.nothing ProductUnavailable"},
  };
  // A fresh store for each case keeps the outcomes apart and starts the transaction numbers again,
  // so the approved case can expect number 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard);
    Recorder heard;
    DesktopPurchaseService store(Listing(), "");
    store.Initialize(heard, Catalog());
    Frame(store);
    // The outcome is set before the request. For the gems and the unknown product even Approve
    // ends in ProductUnavailable, so the listing is decisive.
    store.SetOutcome(c.outcome);
    store.InitiatePurchase(c.product);
    // The one call so far is "initialized"; an answer given inside InitiatePurchase would make it
    // two.
    EXPECT_EQ(heard.calls.size(), 1u) << "never inside the call";
    Frame(store);
    ASSERT_EQ(heard.calls.size(), 2u);
    EXPECT_EQ(heard.calls[1], c.heard);
  }
}

TEST_F(DesktopPurchaseServiceTest, DeferredPurchaseBlocksOthersUntilTheAccountHolderAnswers) {
  DesktopPurchaseService store(Listing(), "");
  store.Initialize(listener, Catalog());
  Frame(store);
  store.SetOutcome(PurchaseOutcome::Defer);
  store.InitiatePurchase(kCoins);
  Frame(store);
  // The first request is still waiting for its answer, so this second one is refused although the
  // outcome is still Defer.
  store.InitiatePurchase(kCoins);
  Frame(store);
  EXPECT_EQ(listener.calls.back(), "failed com.example.coins ExistingPurchasePending");
  store.ResolveDeferred(true);
  Frame(store);
  // The number is 1, so the refused request in between did not use one up.
  EXPECT_EQ(listener.calls.back(), "process com.example.coins desktop.*.1");
}

TEST_F(DesktopPurchaseServiceTest, ConfirmationDecidesAndAPendingAnswerIsHandedOverAgain) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  {
    DesktopPurchaseService store(Listing(), ledger);
    // Declared outside the callback so that the answer outlives it: the test holds it over a frame
    // and then calls it, as a slow player would.
    std::function<void(bool)> answer;
    store.SetConfirmation([&](const engine::Product& product, std::function<void(bool)> a) {
      EXPECT_EQ(product.metadata.localizedPriceString, "$ 0.99");
      answer = std::move(a);
    });
    store.Initialize(listener, Catalog());
    Frame(store);
    store.InitiatePurchase(kCoins);
    // The confirmation has been asked inside InitiatePurchase already; only the listener's call
    // waits for a frame.
    ASSERT_TRUE(answer);
    Frame(store);
    EXPECT_EQ(listener.calls.size(), 1u) << "the player has not answered";
    // Set before the answer is given, because the next Frame calls ProcessPurchase and reads it
    // there.
    listener.answer = engine::PurchaseProcessingResult::Pending;
    answer(true);
    Frame(store);
    EXPECT_EQ(listener.calls.back(), "process com.example.coins desktop.*.1");
    ASSERT_EQ(store.unfinished().size(), 1u);
  }
  Recorder next;
  // The block above has destroyed the first store, so this one can know of the purchase only from
  // the ledger. Its listener answers Complete, which finishes it.
  DesktopPurchaseService store(Listing(), ledger);
  store.Initialize(next, Catalog());
  Frame(store);
  EXPECT_EQ(next.calls,
            (std::vector<std::string>{"initialized", "process com.example.coins desktop.*.1"}));
  EXPECT_TRUE(store.unfinished().empty());
  // A third store reads the file afresh and so shows that the finish was written down, not just
  // remembered by the second.
  DesktopPurchaseService third(Listing(), ledger);
  EXPECT_TRUE(third.unfinished().empty()) << "finished for good";
}

TEST_F(DesktopPurchaseServiceTest, DamagedLedgerStartsEmpty) {
  engine::testing::TempDirectory dir;
  // Valid up to the list, then 200000 levels deep: a reader that recursed once per bracket could
  // run out of stack.
  const std::string tooDeep = "{\"unfinished\": " + std::string(200000, '[') + "]}";
  for (const std::string& text : {std::string(), std::string("{"), std::string("[1,2]"),
                                  std::string("{\"unfinished\": [1, {\"id\": 3}]}"), tooDeep}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens it.
    std::ofstream(dir.File("ledger.json")) << text;
    DesktopPurchaseService store(Listing(), dir.File("ledger.json"));
    EXPECT_TRUE(store.unfinished().empty()) << text.substr(0, 40);
  }
}

// Buys `count` coin packs in a store on `ledger` that the game finishes at once.
std::vector<std::string> Buy(const std::string& ledger, int count) {
  Recorder heard;
  DesktopPurchaseService store(Listing(), ledger);
  store.Initialize(heard, Catalog());
  // This first poll only delivers the initialisation; each purchase then has a frame of its own
  // and is finished before the next is requested.
  store.PollInput();
  for (int i = 0; i < count; ++i) {
    store.InitiatePurchase(kCoins);
    store.PollInput();
    store.EndOfFrame();
  }
  return heard.transactions;
}

TEST_F(DesktopPurchaseServiceTest, TransactionIdsStayUniqueWhenTheLedgerIsLostOrDamaged) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  // Three stores share the path and sell 3 + 4 + 2 = 9 packs. With the file removed, and later its
  // counter set back to 1, numbers repeat, so only the random part of each run keeps the ids
  // apart.
  std::vector<std::string> ids = Buy(ledger, 3);
  std::filesystem::remove(ledger);
  for (const std::string& id : Buy(ledger, 4)) ids.push_back(id);
  // The counter written back as 1, as a flipped digit or a hand edit could leave it.
  std::ofstream(ledger) << "{\"nextTransaction\": 1, \"unfinished\": []}\n";
  for (const std::string& id : Buy(ledger, 2)) ids.push_back(id);
  ASSERT_EQ(ids.size(), 9u);
  // A set drops repeats, so one duplicate id would make it smaller than the list.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

// A ledger holding one unfinished purchase, as the store writes it.
std::string LedgerWithOnePurchase(const std::string& path) {
  {
    Recorder pending;
    // With Pending the purchase stays in the ledger; Complete would let EndOfFrame take it out.
    // The inner block destroys the store before the file is read.
    pending.answer = engine::PurchaseProcessingResult::Pending;
    DesktopPurchaseService store(Listing(), path);
    store.Initialize(pending, Catalog());
    store.PollInput();
    store.InitiatePurchase(kCoins);
    store.PollInput();
    store.EndOfFrame();
  }
  return ReadFile(path);
}

TEST_F(DesktopPurchaseServiceTest, OneDamagedCopyOfTheLedgerLosesNothingAndIsKeptAside) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  const std::string whole = LedgerWithOnePurchase(ledger);
  // The ledger is the same text written twice, so the second copy starts at half and the first
  // ends at half - 1.
  const std::size_t half = whole.size() / 2;
  ASSERT_EQ(whole.substr(0, half), whole.substr(half)) << "two copies";
  struct Case {
    const char* what;
    std::size_t at;
  } cases[] = {{"a digit of the first copy", whole.find("desktop.") + 25},
               {"the break between the copies", half - 1},
               {"a brace of the second copy", half},
               {"the checksum of the second copy", half + whole.find("checksum") + 11}};
  // In the first case, "desktop." takes 8 characters, the random part 16 and its dot 1, so the
  // offset 25 hits the number itself. Flipping bit 0x04 turns '1' into '5', which still parses, so
  // only the checksum can tell that this copy is wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = whole;
    // One flipped bit leaves the length alone, so the two halves keep their places.
    damaged[c.at] ^= 0x04;
    std::ofstream(ledger, std::ios::binary | std::ios::trunc) << damaged;
    engine::LogCapture log;
    // Building the store is enough to read the whole copy, set the damaged file aside and write
    // the ledger again; neither Initialize nor a frame is needed.
    DesktopPurchaseService store(Listing(), ledger);
    ASSERT_EQ(store.unfinished().size(), 1u);
    EXPECT_EQ(Masked(store.unfinished()[0].id), "desktop.*.1");
    EXPECT_TRUE(log.Contains("ledger.json is damaged ("));
    EXPECT_EQ(ReadFile(ledger), whole) << "written whole again";
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with("ledger.json.corrupt-")) {
        EXPECT_EQ(ReadFile(entry.path().string()), damaged);
        // The cases share one folder, so each removes its own copy; otherwise the next case would
        // count two.
        std::filesystem::remove(entry.path());
        ++aside;
      }
    }
    EXPECT_EQ(aside, 1);
  }
}

TEST_F(DesktopPurchaseServiceTest, ALedgerDamagedThroughoutIsSetAsideNotOverwritten) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  std::string damaged = LedgerWithOnePurchase(ledger);
  // Byte 2 is changed in both copies, the second one at half the size plus 2, so neither is left
  // to restore from.
  damaged[2] ^= 0x01;
  damaged[damaged.size() / 2 + 2] ^= 0x01;
  std::ofstream(ledger, std::ios::binary | std::ios::trunc) << damaged;
  engine::LogCapture log;
  std::vector<std::string> ids = Buy(ledger, 1);
  EXPECT_TRUE(log.Contains("is damaged (no copy in it is whole); moved it aside to"));
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("ledger.json.corrupt-")) {
      // The file set aside must hold the damaged bytes exactly, so that the lost purchase could
      // still be looked up by hand.
      kept = ReadFile(entry.path().string()) == damaged;
    }
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(ids.size(), 1u) << "the store still sells";
}

TEST_F(DesktopPurchaseServiceTest, ALedgerFromBeforeTheChecksumsIsStillRead) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  // The older form: a single copy, no checksum, and an id without the random part. The purchase
  // must be handed over under that same id.
  std::ofstream(ledger) << "{\n \"nextTransaction\": 4,\n \"unfinished\": [\n  {\n   \"id\": "
                           "\"desktop.3\",\n   \"product\": \"com.example.coins\"\n  }\n ]\n}\n";
  DesktopPurchaseService store(Listing(), ledger);
  store.Initialize(listener, Catalog());
  Frame(store);
  EXPECT_EQ(listener.calls,
            (std::vector<std::string>{"initialized", "process com.example.coins desktop.3"}));
  // Once the listener has completed it, a new store finds nothing, so the finish reached the file
  // as well.
  EXPECT_TRUE(DesktopPurchaseService(Listing(), ledger).unfinished().empty());
}

TEST_F(DesktopPurchaseServiceTest, AGrantThatIsNotSavedYetStaysUnfinished) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  bool saved = false;
  {
    DesktopPurchaseService store(Listing(), ledger);
    // The lambda holds saved by reference, so the store sees a later change of the flag without
    // being told.
    store.SetGrantsSaved([&saved] { return saved; });
    store.Initialize(listener, Catalog());
    Frame(store);
    store.InitiatePurchase(kCoins);
    Frame(store);
    // The listener answered Complete, but while the flag is false a second frame must not finish
    // the purchase either.
    Frame(store);
    EXPECT_EQ(store.unfinished().size(), 1u) << "the progress is locked or the disk full";
  }
  Recorder next;
  DesktopPurchaseService store(Listing(), ledger);
  store.SetGrantsSaved([&saved] { return saved; });
  store.Initialize(next, Catalog());
  Frame(store);
  EXPECT_EQ(next.calls.back(), "process com.example.coins desktop.*.1") << "granted again";
  // The grant was handed over in the frame before; now that it counts as saved, the next frame
  // finishes it and clears it from the ledger.
  saved = true;
  Frame(store);
  EXPECT_TRUE(store.unfinished().empty());
  EXPECT_TRUE(DesktopPurchaseService(Listing(), ledger).unfinished().empty());
}

TEST_F(DesktopPurchaseServiceTest, APurchaseTheLedgerCannotHoldIsRefusedBeforeThePayment) {
  engine::testing::TempDirectory dir;
  // The folder does not exist, so the ledger cannot be written. The request must then fail instead
  // of reaching ProcessPurchase, since a restart would forget a purchase already paid for.
  DesktopPurchaseService store(Listing(), dir.File("no-such-folder/ledger.json"));
  store.Initialize(listener, Catalog());
  Frame(store);
  store.InitiatePurchase(kCoins);
  Frame(store);
  EXPECT_EQ(listener.calls.back(), "failed com.example.coins PurchasingUnavailable");
  EXPECT_TRUE(store.unfinished().empty());
}

TEST_F(DesktopPurchaseServiceTest, ADeferredPurchaseIsAnsweredAtALaterStart) {
  struct Case {
    const char* answer;
    std::string heard;
    bool stillDeferred;
  } cases[] = {{"", "process com.example.coins desktop.*.1", false},
               {"approve", "process com.example.coins desktop.*.1", false},
               {"decline", "failed com.example.coins PaymentDeclined", false},
               {"defer", "initialized", true}};
  // Each case leaves a deferred purchase behind in one store and lets the setting answer it in the
  // next. With "defer" no answer comes, so "initialized" stays the last call heard.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    engine::testing::TempDirectory dir;
    const std::string ledger = dir.File("ledger.json");
    {
      Recorder heard;
      DesktopPurchaseService store(Listing(), ledger);
      store.SetOutcome(PurchaseOutcome::Defer);
      store.Initialize(heard, Catalog());
      Frame(store);
      store.InitiatePurchase(kCoins);
      Frame(store);
      ASSERT_EQ(heard.calls.back(), "deferred com.example.coins");
    }
    engine::Settings settings = Listing();
    settings.Set("purchases.deferredOutcome", std::string(c.answer));
    Recorder later;
    DesktopPurchaseService store(settings, ledger);
    // The deferred purchase is known from the constructor on, before Initialize, as it is read
    // from the ledger.
    EXPECT_TRUE(store.deferred());
    store.Initialize(later, Catalog());
    Frame(store);
    Frame(store);
    EXPECT_EQ(later.calls.back(), c.heard);
    // Yet another store reads the file: an answered purchase is gone from it, while one deferred
    // again still waits.
    EXPECT_EQ(DesktopPurchaseService(settings, ledger).deferred().has_value(), c.stillDeferred);
  }
}

TEST_F(DesktopPurchaseServiceTest, AnUnknownOutcomeSettingIsASettingsError) {
  // Both keys are tried with a misspelt word, through the static check and the constructor, so a
  // typing error is reported at once and not taken for some default outcome.
  for (const char* key : {"purchases.outcome", "purchases.deferredOutcome"}) {
    engine::Settings settings = Listing();
    settings.Set(key, std::string("aprove"));
    EXPECT_THROW(DesktopPurchaseService::CheckSettings(settings), engine::SettingsError) << key;
    EXPECT_THROW(DesktopPurchaseService(settings, ""), engine::SettingsError) << key;
  }
  engine::Settings fine = Listing();
  fine.Set("purchases.outcome", std::string("defer"));
  EXPECT_NO_THROW(DesktopPurchaseService::CheckSettings(fine));
}

TEST(ProductCatalogTest, TheGamesCatalogListsSixCoinPacksAndBadFilesAreRefused) {
  // This test does not use the fixture, whose constructor silences the log for the others.
  engine::Log::SetQuiet(true);
  auto catalog = engine::LoadProductCatalog();
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->size(), 6u);
  // A name with no file and a file of another shape both come back as an empty result, which a
  // caller must test before using it.
  EXPECT_FALSE(engine::LoadProductCatalog("store/NoSuchCatalog"));
  EXPECT_FALSE(engine::LoadProductCatalog("settings")) << "not a list of products";
}

}  // namespace
