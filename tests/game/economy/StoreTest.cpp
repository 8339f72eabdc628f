/*
 * Runs the generated shop scene against a desktop purchase service that answers in later frames.
 * It covers the two halves of the shop: the pack screen, where coins are bought through the
 * service, and the cart, where items are paid from the balance under TotalCoinStatusValue. Prices
 * and balance are read from PlayerPrefs as the shop opens, so tests store them before calling
 * Open. Packs are numbered from 1 and cart rows from 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/LogCapture.h"
#include "engine/services/DesktopPurchaseService.h"
#include "engine/services/Settings.h"
#include "game/economy/IAPIOSProductUI.h"
#include "game/economy/StoreScript.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::PlayerPrefs;
using taxi::StoreScript;

const std::string kPack3 = "com.quorvex.lumenari.dravento5000coins";
const std::string kPack4 = "com.quorvex.lumenari.dravento10000coins";

engine::Settings StoreSettings() {
  engine::Settings settings;
  for (const std::string& id : Bridge::kProductIds) {
    std::string key = id;
    // The settings use the identifier with underscores for dots, so a.b.c is looked up as a_b_c.
    std::replace(key.begin(), key.end(), '.', '_');
    // Unlike any default price, so a test can tell the service's text from the shop's own.
    settings.Set("purchases.prices." + key, "EUR 1,00");
  }
  return settings;
}

// The generated shop scene after its first frame, with a desktop store in the frame.
class StoreTest : public EconomyFixture {
 protected:
  StoreTest() {
    auto service = std::make_unique<engine::DesktopPurchaseService>(StoreSettings(), "");
    // Taken before the move below, after which the local pointer is empty.
    desk = service.get();
    engine::PurchaseService::SetCurrent(std::move(service));
    world.AddSubsystem(*desk);
  }
  ~StoreTest() override {
    // The world belongs to the base fixture and outlives this destructor, so it has to let go of
    // the service before the service is released.
    world.RemoveSubsystem(*desk);
    engine::PurchaseService::SetCurrent(nullptr);
  }
  void Open() {
    AddHolder();
    LoadScene("StoreScene");
    world.Frame(0.02f);  // the shop's first frame; the store answers the initialisation
    world.Frame(0.02f);
    shop = At("UI Root")->GetComponent<StoreScript>();
    ASSERT_NE(shop, nullptr);
  }
  // Returns the button to pass as the clicked object. The shop learns the cart row from the number
  // in its name.
  engine::GameObject* Row(const std::string& button, int row) {
    return At(button + "_" + std::to_string(row));
  }
  StoreScript* shop = nullptr;
  engine::DesktopPurchaseService* desk = nullptr;
};

TEST_F(StoreTest, FirstVisitShowsSixPacksAtDefaultPricesAndStoresTheBalance) {
  Open();
  const char* prices[] = {"$ 0.99", "$ 1.99", "$ 2.99", "$ 3.99", "$ 4.99", "$ 5.99"};
  const char* amounts[] = {"1k", "2k", "5k", "10k", "20k", "50k"};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(shop->PackPriceText(n), prices[n - 1]);
    EXPECT_EQ(Text("CoinsAmount_" + std::to_string(n)), amounts[n - 1]);
    EXPECT_FALSE(Shown("BestDeal_" + std::to_string(n)));
  }
  EXPECT_EQ(Text("PackageText_3"), "WALLET OF COINS");
  EXPECT_EQ(Text("BestDealText_2"), " New\nDeal_2");
  EXPECT_TRUE(PlayerPrefs::HasKey("TotalCoinStatusValue"));
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue", -1), 0);
  EXPECT_TRUE(Shown("Panel_CoinsPackageScreen"));
  EXPECT_FALSE(Shown("Panel_StoreScreen"));
  // Reads as price times count and the row's total.
  EXPECT_EQ(Text("CoinsTextPrice_2"), "3000 x 0 = 0");
  EXPECT_TRUE(Bridge::IsInitialized());
  // The labels above still show the default $ 0.99: the service's price is kept in StorePrice but
  // does not replace the shown one.
  EXPECT_EQ(Bridge::StorePrice[0], "EUR 1,00") << "the store's own price texts are kept";
}

TEST_F(StoreTest, AStoredPriceNamingOnePackChangesOnlyThatPack) {
  for (int j : {1, 6}) {
    SCOPED_TRACE(j);
    PlayerPrefs::DeleteAll();
    // The identifier after the separator decides the pack, not the number in the key: stored under
    // PRICE_1 or PRICE_6, this text changes pack 3.
    PlayerPrefs::SetString("PRICE_" + std::to_string(j), "2,49 EUR //// " + kPack3);
    // Without a separator no pack is named, so pack 4 keeps its default.
    PlayerPrefs::SetString("PRICE_4", "no separator here");
    Open();
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(shop->PackPriceText(n), n == 3 ? "2,49 EUR" : Bridge::kDefaultPrices[n - 1]);
    }
  }
}

TEST_F(StoreTest, CartBelowZeroAsksForCoinsAndNoRestoresTheBalance) {
  PlayerPrefs::SetInt("TotalCoinStatusValue", 1000);
  Open();
  Call("UI Root", "OnItemsButtonClick");
  // Row 3 costs 4000, so the balance shown falls from 1000 to -3000. Going below zero is allowed
  // until Buy is pressed, which then asks for more coins.
  Call("UI Root", "PlusButtonClick", Row("Plus", 3));
  EXPECT_EQ(Text("TotalCoinStatusPrice"), "-3000");
  EXPECT_EQ(Text("CoinsTextPrice_3"), "4000 x 1 = 4000");
  Call("UI Root", "BuyButtonClick", Row("Buy", 3));
  EXPECT_TRUE(Shown("Panel_StorePromptScreen"));
  Call("UI Root", "OnNobuttonClick");
  EXPECT_FALSE(Shown("Panel_StorePromptScreen"));
  EXPECT_EQ(Text("TotalCoinStatusPrice"), "1000");
  EXPECT_EQ(Text("TotalPrice_3"), "0");

  // The balance is 1000 again, just enough for one item of row 0. Row 3 was emptied by No, so
  // buying it gets the reminder instead.
  Call("UI Root", "PlusButtonClick", Row("Plus", 0));
  Call("UI Root", "BuyButtonClick", Row("Buy", 3));
  EXPECT_EQ(Text("Transactiontext"), "Add item to your\ncart first.");
  Call("UI Root", "OnOkbuttonClick");
  Call("UI Root", "BuyButtonClick", Row("Buy", 0));
  EXPECT_EQ(Text("Transactiontext"), "Items Bought\nsuccessfully.");
  // The purchase stores the new balance, 1000 - 1000 = 0, and empties the row, so the minus button
  // after it has nothing to return.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue"), 0);
  Call("UI Root", "NegativeButtonClick", Row("Minus", 0));
  EXPECT_EQ(Text("TotalCoinStatusPrice"), "0") << "an empty row gives nothing back";

  // With a balance of 0 one item of row 1 goes below zero. Yes leads to the packs, where No went
  // back to the cart.
  Call("UI Root", "PlusButtonClick", Row("Plus", 1));
  Call("UI Root", "BuyButtonClick", Row("Buy", 1));
  Call("UI Root", "OnYesbuttonClick");
  EXPECT_TRUE(Shown("Panel_CoinsPackageScreen"));
}

TEST_F(StoreTest, CartBalanceNearTheLimitsStopsThereInsteadOfWrapping) {
  const int kMin = std::numeric_limits<int>::min();
  // 500 above the smallest int, while the item costs 4000: the subtraction has to stop at the
  // limit.
  PlayerPrefs::SetInt("TotalCoinStatusValue", kMin + 500);
  Open();
  Call("UI Root", "PlusButtonClick", Row("Plus", 3));
  EXPECT_EQ(Text("TotalCoinStatusPrice"), std::to_string(kMin));
}

TEST_F(StoreTest, DuplicateTransactionShowsTheFailedNoticeWhichHoldsTheBackKey) {
  Open();
  desk->SetOutcome(engine::PurchaseOutcome::Duplicate);
  Call("UI Root", "OnBuy_4_ButtonClick");
  EXPECT_FALSE(Bridge::instance->isTransactionAlreadyDone) << "never inside the call";
  world.Frame(0.02f);  // the store answers
  world.Frame(0.02f);  // the shop sees the flag
  EXPECT_TRUE(Shown("Panel_TransactionFailedScreen"));
  EXPECT_FALSE(Bridge::instance->isTransactionAlreadyDone) << "cleared once shown";
  Key("escape");
  EXPECT_FALSE(world.sceneLoadPending()) << "the back key waits for the notice";
  // Once the notice is closed the back button works again and asks for another scene.
  Call("UI Root", "OnFailedOkbuttonClick");
  Call("UI Root", "OnBackbuttonClick");
  EXPECT_TRUE(world.sceneLoadPending());
}

TEST_F(StoreTest, BoughtPackReachesMoneyBalanceAndSaveThroughTheStore) {
  Open();
  // Set after Open, because the holder's start writes its own amount.
  SV::currentMoney = 100;
  Call("UI Root", "OnBuy_4_ButtonClick");
  EXPECT_EQ(SV::currentMoney, 100) << "never inside the call";
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(SV::currentMoney, 10100);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), 10100);
  EXPECT_EQ(PlayerPrefs::GetInt("10K"), 10000);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue"), 10000);
  // The cart's balance label follows the purchase as well, without the shop being opened again.
  EXPECT_EQ(Text("TotalCoinStatusPrice"), "10000");
  EXPECT_TRUE(desk->unfinished().empty()) << "finished after the frame's save";
}

// The pack screen shows the player's money; a pack that arrives adds to it and says so.
TEST_F(StoreTest, ThePackScreenShowsTheMoneyAndConfirmsABoughtPack) {
  Open();
  SV::currentMoney = 100;
  world.Frame(0.02f);
  EXPECT_EQ(Text("Money"), "100 $");
  EXPECT_FALSE(Shown("Panel_TransactionPromptScreen"));
  Call("UI Root", "OnBuy_2_ButtonClick");
  // Several frames are needed: the service answers in one, and the shop notices the new coins and
  // shows its message after that.
  for (int i = 0; i < 3; ++i) world.Frame(0.02f);
  EXPECT_EQ(Text("Money"), "2100 $");
  EXPECT_TRUE(Shown("Panel_TransactionPromptScreen"));
  EXPECT_EQ(Text("Transactiontext"), "Purchase complete!\n+2000 $");
  Call("UI Root", "OnOkbuttonClick");
  EXPECT_FALSE(Shown("Panel_TransactionPromptScreen"));
}

// The cart's rows name real items, with a picture each from the UI atlas.
TEST_F(StoreTest, CartRowsHaveTitlesDescriptionsAndPictures) {
  // Must exist before Open, since a missing sprite would be logged while the scene is built.
  engine::LogCapture log;
  Open();
  for (int p = 0; p < StoreScript::StoreSetLength; ++p) {
    const StoreScript::CartItem& item = StoreScript::kCartItems[p];
    EXPECT_EQ(Text("Title_" + std::to_string(p)), item.title);
    EXPECT_EQ(Text("DescriptionText_" + std::to_string(p)), item.description);
    // An underscore would suggest an internal name instead of words meant for the player.
    EXPECT_EQ(std::string(item.description).find("_"), std::string::npos) << item.description;
  }
  EXPECT_FALSE(log.Contains("missing sprite")) << log.lines().size();
}

// Stored values of the wrong type or form: the shop opens with its defaults.
TEST_F(StoreTest, DamagedStoredValuesLeaveTheDefaults) {
  // Text where a number is expected; the balance then counts as 0.
  PlayerPrefs::SetString("TotalCoinStatusValue", "lots");
  PlayerPrefs::SetInt("PRICE_1", 5);
  PlayerPrefs::SetString("PRICE_2", "|");
  PlayerPrefs::SetString("PRICE_3", " //// ");
  // A separator with blanks around it names no pack, so it changes no price.
  PlayerPrefs::SetString("PRICE_4", "$ 9 //// com.quorvex.lumenari.dravento1000coinsX //// y");
  // Matching looks for a pack's identifier inside the second part, so the extra X does no harm and
  // pack 1 gets the price, although the key says 4.
  PlayerPrefs::SetString("PRICE_5", std::string(100000, '|'));
  // A count below zero is not a purchase, so the ads stay.
  PlayerPrefs::SetInt("isInApp", -3);
  Open();
  EXPECT_EQ(shop->PackPriceText(1), "$ 9") << "the identifier part contains pack 1's";
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(shop->PackPriceText(n), Bridge::kDefaultPrices[n - 1]);
  EXPECT_EQ(Text("TotalCoinStatusPrice"), "0");
  EXPECT_FALSE(Bridge::isRemoveAds);
}

TEST_F(StoreTest, BadCartButtonsAreIgnored) {
  Open();
  // One name ends in no number and the other in a row beyond the cart; with the null object, these
  // are three clicks that must leave the balance at 0.
  engine::GameObject* stray = world.CreateObject("Plus_x");
  engine::GameObject* far = world.CreateObject("Plus_9");
  Call("UI Root", "PlusButtonClick", stray);
  Call("UI Root", "PlusButtonClick", far);
  Call("UI Root", "PlusButtonClick", nullptr);
  EXPECT_EQ(Text("TotalCoinStatusPrice"), "0");
}

}  // namespace
