/*
 * Drives the desktop purchase service frame by frame and compares the calls it makes to its
 * listener, written down as text, with those expected. A store is built from settings and a ledger
 * path, initialised with a catalogue, and given one frame before anything is bought. Requests are
 * answered in a later frame, never inside the call. A purchase the listener leaves pending is kept
 * in the ledger file, from which the next store hands it over again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DesktopPurchaseService.h"
#include "tests/engine/services/TempDirectory.h"

namespace {

using engine::DesktopPurchaseService;
using engine::PurchaseFailureReason;
using engine::PurchaseOutcome;

const std::string kCoins = "com.example.coins";
const std::string kGems = "com.example.gems";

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
  // The transaction id goes into the text so that tests can check the numbering: a store's first
  // purchase is "desktop.1".
  engine::PurchaseProcessingResult ProcessPurchase(const engine::Product& product) override {
    calls.push_back("process " + product.definition.id + " " + product.transactionID);
    return answer;
  }
  void OnPurchaseFailed(const engine::Product& product, PurchaseFailureReason reason) override {
    calls.push_back("failed " + product.definition.id + " " + engine::ToString(reason));
  }
  void OnPurchaseDeferred(const engine::Product& product) override {
    calls.push_back("deferred " + product.definition.id);
  }
  std::vector<std::string> calls;
  engine::StoreController* controller = nullptr;
  // Complete finishes a purchase at once; a test sets Pending to have the store keep it as
  // unfinished.
  engine::PurchaseProcessingResult answer = engine::PurchaseProcessingResult::Complete;
};

// Only products with a price here are on sale. In the key the dots of the product id become
// underscores, so com.example.coins is com_example_coins.
engine::Settings Listing() {
  engine::Settings settings;
  settings.Set("purchases.prices.com_example_coins", "$ 0.99");
  return settings;
}

// Holds both products, which makes the gems the case of a product that is known but has no price.
engine::ConfigurationBuilder Catalog() {
  engine::ConfigurationBuilder builder;
  builder.AddProduct(kCoins, engine::ProductType::Consumable)
      .AddProduct(kGems, engine::ProductType::Consumable);
  return builder;
}

class DesktopPurchaseServiceTest : public ::testing::Test {
 protected:
  // Several tests provoke failures on purpose, so logging is kept quiet.
  DesktopPurchaseServiceTest() { engine::Log::SetQuiet(true); }
  // One frame of the store: answers at its start, finishing at its end.
  void Frame(DesktopPurchaseService& store) {
    store.PollInput();
    store.EndOfFrame();
  }
  Recorder listener;
};

TEST_F(DesktopPurchaseServiceTest, InitialisesLaterWithTheListedPricesOnly) {
  DesktopPurchaseService store(Listing(), "");
  store.Initialize(listener, Catalog());
  EXPECT_TRUE(listener.calls.empty()) << "never inside the call";
  Frame(store);
  ASSERT_EQ(listener.calls, std::vector<std::string>{"initialized"});
  const engine::Product* coins = store.products().WithID(kCoins);
  const engine::Product* gems = store.products().WithID(kGems);
  // Both products are found, priced or not; a missing price shows only in availableToPurchase. The
  // assertion also guards the pointers used below.
  ASSERT_TRUE(coins && gems);
  EXPECT_EQ(coins->metadata.localizedPriceString, "$ 0.99");
  EXPECT_TRUE(coins->availableToPurchase);
  EXPECT_FALSE(gems->availableToPurchase) << "the store does not list it";
}

TEST_F(DesktopPurchaseServiceTest, InitialisationFailsWhenSwitchedOffOrNothingIsListed) {
  // Keeps the coins' price, so the switch alone makes this case fail. The second case has no
  // prices at all.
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
    // A purchase after a failed start is not dropped: its failure also arrives with the next
    // frame.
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
      {PurchaseOutcome::Approve, kCoins, "process com.example.coins desktop.1"},
      {PurchaseOutcome::Cancel, kCoins, "failed com.example.coins UserCancelled"},
      {PurchaseOutcome::Decline, kCoins, "failed com.example.coins PaymentDeclined"},
      {PurchaseOutcome::Duplicate, kCoins, "failed com.example.coins DuplicateTransaction"},
      {PurchaseOutcome::Defer, kCoins, "deferred com.example.coins"},
      {PurchaseOutcome::Approve, kGems, "failed com.example.gems ProductUnavailable"},
      {PurchaseOutcome::Approve, "com.example.nothing",
       "failed com.example.nothing ProductUnavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard);
    Recorder heard;
    DesktopPurchaseService store(Listing(), "");
    store.Initialize(heard, Catalog());
    Frame(store);
    // The outcome applies only to products on sale. Under Approve, the gems and the unknown id
    // still end in ProductUnavailable.
    store.SetOutcome(c.outcome);
    store.InitiatePurchase(c.product);
    // The one call so far is "initialized".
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
  // The first purchase is still deferred, so a second request for the same product is turned down.
  store.InitiatePurchase(kCoins);
  Frame(store);
  EXPECT_EQ(listener.calls.back(), "failed com.example.coins ExistingPurchasePending");
  store.ResolveDeferred(true);
  Frame(store);
  // The number is still 1, so the refused request used none up.
  EXPECT_EQ(listener.calls.back(), "process com.example.coins desktop.1");
}

TEST_F(DesktopPurchaseServiceTest, ConfirmationDecidesAndAPendingAnswerIsHandedOverAgain) {
  engine::testing::TempDirectory dir;
  const std::string ledger = dir.File("ledger.json");
  {
    DesktopPurchaseService store(Listing(), ledger);
    std::function<void(bool)> answer;
    // The callback is stored rather than called, which plays a player who takes several frames to
    // decide.
    store.SetConfirmation([&](const engine::Product& product, std::function<void(bool)> a) {
      EXPECT_EQ(product.metadata.localizedPriceString, "$ 0.99");
      answer = std::move(a);
    });
    store.Initialize(listener, Catalog());
    Frame(store);
    store.InitiatePurchase(kCoins);
    // Unlike the listener's calls, the confirmation is asked for inside InitiatePurchase, so the
    // callback is already set before the next frame.
    ASSERT_TRUE(answer);
    Frame(store);
    EXPECT_EQ(listener.calls.size(), 1u) << "the player has not answered";
    // Has to be set before the frame that delivers the purchase, as ProcessPurchase returns it
    // then.
    listener.answer = engine::PurchaseProcessingResult::Pending;
    answer(true);
    Frame(store);
    EXPECT_EQ(listener.calls.back(), "process com.example.coins desktop.1");
    ASSERT_EQ(store.unfinished().size(), 1u);
  }
  Recorder next;
  // The first store is gone, so the ledger file is all that links the two. The new recorder
  // answers Complete, which finishes the purchase.
  DesktopPurchaseService store(Listing(), ledger);
  store.Initialize(next, Catalog());
  Frame(store);
  EXPECT_EQ(next.calls,
            (std::vector<std::string>{"initialized", "process com.example.coins desktop.1"}));
  EXPECT_TRUE(store.unfinished().empty());
  // This store is never initialised, so its list of unfinished purchases comes from loading the
  // ledger on construction.
  DesktopPurchaseService third(Listing(), ledger);
  EXPECT_TRUE(third.unfinished().empty()) << "finished for good";
}

TEST_F(DesktopPurchaseServiceTest, DamagedLedgerStartsEmpty) {
  engine::testing::TempDirectory dir;
  // Nesting this deep could exhaust the stack of a parser that recurses once per bracket.
  const std::string tooDeep = "{\"unfinished\": " + std::string(200000, '[') + "]}";
  // In turn: an empty file, cut-off JSON, a list instead of an object, entries of the wrong type,
  // and the deep nesting.
  for (const std::string& text : {std::string(), std::string("{"), std::string("[1,2]"),
                                  std::string("{\"unfinished\": [1, {\"id\": 3}]}"), tooDeep}) {
    std::ofstream(dir.File("ledger.json")) << text;
    DesktopPurchaseService store(Listing(), dir.File("ledger.json"));
    // Only the first 40 characters are printed, as the deep case is over 200000 long.
    EXPECT_TRUE(store.unfinished().empty()) << text.substr(0, 40);
  }
}

TEST(ProductCatalogTest, TheGamesCatalogListsSixCoinPacksAndBadFilesAreRefused) {
  // This test does not use the fixture, so it quiets the log itself.
  engine::Log::SetQuiet(true);
  auto catalog = engine::LoadProductCatalog();
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->size(), 6u);
  EXPECT_FALSE(engine::LoadProductCatalog("store/NoSuchCatalog"));
  // Unlike the missing catalogue above, this resource name is refused for its content.
  EXPECT_FALSE(engine::LoadProductCatalog("settings")) << "not a list of products";
}

}  // namespace
