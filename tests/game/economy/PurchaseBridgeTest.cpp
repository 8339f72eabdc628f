/*
 * Exercises the bridge between the purchase service and the game's money. Some tests call the
 * grant directly with a product identifier, others send a purchase through the desktop service,
 * whose answer arrives in a later frame. A grant adds to the shared money and to
 * TotalCoinStatusValue and writes the pack's marker key. The last test plays several starts of the
 * game to show that an interrupted purchase is paid once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/core/LogCapture.h"
#include "engine/services/DesktopPurchaseService.h"
#include "engine/services/Settings.h"
#include "game/economy/IAPIOSProductUI.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::PlayerPrefs;

const std::string kPack10K = "com.quorvex.lumenari.dravento10000coins";

// Prices are looked up by the product identifier with its dots turned into underscores. Just the
// one pack that these tests buy is listed.
engine::Settings Listed() {
  engine::Settings settings;
  settings.Set("purchases.prices.com_quorvex_lumenari_dravento10000coins", "$ 3.99");
  return settings;
}

// The bridge and the product register on one object, with the shared holder.
class PurchaseBridgeTest : public EconomyFixture {
 protected:
  // Values a test wants the bridge to find at its start, such as isInApp, must be stored before
  // this call.
  void MakeBridge() {
    engine::GameObject* object = world.CreateObject("StoreManager");
    object->AddComponent<taxi::IAPIOSProductUI>();
    bridge = object->AddComponent<Bridge>();
  }
  // Owned by its object in the world, so it must not be used once StoreManager is destroyed.
  Bridge* bridge = nullptr;
};

TEST_F(PurchaseBridgeTest, GrantOfThe10000PackAddsMoneyBalanceMarkerAndSaves) {
  AddHolder();
  MakeBridge();
  // The fallback of -1 shows that the bridge's start has really stored the zeros.
  EXPECT_EQ(PlayerPrefs::GetInt("isInApp", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue", -1), 0);
  SV::currentMoney = 5;
  EXPECT_EQ(bridge->SetPurchaseID(kPack10K), 1);
  EXPECT_EQ(SV::currentMoney, 10005);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), 10005);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue"), 10000);
  EXPECT_EQ(PlayerPrefs::GetInt("10K"), 10000);
  EXPECT_TRUE(Bridge::isOnceUpdateValue);
  // A second grant of the same pack adds to money and balance again, 10005 to 20005 and 10000 to
  // 20000, while the marker is set rather than added to and stays at 10000.
  EXPECT_EQ(bridge->SetPurchaseID(kPack10K), 1);
  EXPECT_EQ(SV::currentMoney, 20005);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue"), 20000);
  EXPECT_EQ(PlayerPrefs::GetInt("10K"), 10000);
}

TEST_F(PurchaseBridgeTest, EachIdentifierMatchesExactlyItsOwnPack) {
  MakeBridge();
  for (int i = 0; i < Bridge::kPackCount; ++i) {
    // Clears the marker of the previous round, which would otherwise count against this pack.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("TotalCoinStatusValue", 0);
    bridge->SetPurchaseID(Bridge::kProductIds[i]);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue"), Bridge::kPackCoins[i]);
    for (int k = 0; k < Bridge::kPackCount; ++k) {
      EXPECT_EQ(PlayerPrefs::HasKey(Bridge::kMarkerKeys[k]), k == i) << i << " " << k;
    }
  }
}

TEST_F(PurchaseBridgeTest, UnknownProductGrantsNothingAndSaysSo) {
  MakeBridge();
  engine::LogCapture log;
  SV::currentMoney = 7;
  // A return of 0 means nothing was granted; the known pack above returns 1.
  EXPECT_EQ(bridge->SetPurchaseID("com.example.free.money"), 0);
  EXPECT_EQ(SV::currentMoney, 7);
  EXPECT_FALSE(Bridge::isOnceUpdateValue);
  EXPECT_TRUE(log.Contains("unknown product 'com.example.free.money'"));
}

TEST_F(PurchaseBridgeTest, StoredInAppCountRemovesAds) {
  PlayerPrefs::SetInt("isInApp", 2);
  MakeBridge();
  EXPECT_EQ(PlayerPrefs::GetInt("isRemoveAds", -1), 1);
  EXPECT_TRUE(Bridge::isRemoveAds);
  EXPECT_EQ(Bridge::isInApp, 2);
}

TEST_F(PurchaseBridgeTest, DuplicateFailureSetsTheFlagOncePerFailure) {
  auto service = std::make_unique<engine::DesktopPurchaseService>(Listed(), "");
  // SetCurrent takes the service over, so the test keeps a reference for its own calls. It holds
  // until SetCurrent(nullptr) at the end.
  engine::DesktopPurchaseService& desk = *service;
  engine::PurchaseService::SetCurrent(std::move(service));
  world.AddSubsystem(desk);
  MakeBridge();
  world.Frame(0.02f);
  ASSERT_TRUE(Bridge::IsInitialized());
  desk.SetOutcome(engine::PurchaseOutcome::Duplicate);
  bridge->BuyProductID(kPack10K);
  world.Frame(0.02f);
  EXPECT_TRUE(bridge->isTransactionAlreadyDone);
  // Cleared by hand, so that a failure reported a second time in the next frame would be noticed.
  bridge->isTransactionAlreadyDone = false;
  world.Frame(0.02f);
  EXPECT_FALSE(bridge->isTransactionAlreadyDone) << "one failure, one flag";
  for (auto outcome : {engine::PurchaseOutcome::Cancel, engine::PurchaseOutcome::Decline,
                       engine::PurchaseOutcome::Defer}) {
    desk.SetOutcome(outcome);
    bridge->BuyProductID(kPack10K);
    world.Frame(0.02f);
    EXPECT_FALSE(bridge->isTransactionAlreadyDone);
  }
  // Taken out of the world first, because the world refers to the service and must not be left
  // with one that has been released.
  world.RemoveSubsystem(desk);
  engine::PurchaseService::SetCurrent(nullptr);
}

TEST_F(PurchaseBridgeTest, PurchaseApprovedAfterLeavingTheShopIsStillGranted) {
  auto service = std::make_unique<engine::DesktopPurchaseService>(Listed(), "");
  engine::DesktopPurchaseService& desk = *service;
  engine::PurchaseService::SetCurrent(std::move(service));
  world.AddSubsystem(desk);
  AddHolder();
  MakeBridge();
  world.Frame(0.02f);
  std::function<void(bool)> answer;
  // Keeps the store's question open, so the test can answer it after the shop is gone.
  desk.SetConfirmation([&](const engine::Product&, std::function<void(bool)> a) { answer = a; });
  bridge->BuyProductID(kPack10K);
  ASSERT_TRUE(answer);
  // From here on the bridge pointer is dead, and the grant has to work with no bridge instance.
  world.Destroy(*world.Find("StoreManager"));
  world.Frame(0.02f);
  ASSERT_EQ(Bridge::instance, nullptr);
  // Read here and not assumed, since the holder's start has already set an amount.
  const int money = SV::currentMoney;
  answer(true);
  world.Frame(0.02f);
  EXPECT_EQ(SV::currentMoney, money + 10000);
  EXPECT_TRUE(desk.unfinished().empty());
  world.RemoveSubsystem(desk);
  engine::PurchaseService::SetCurrent(nullptr);
}

TEST_F(PurchaseBridgeTest, GrantsNearTheLimitStopAtTheLargestAmountInsteadOfWrapping) {
  AddHolder();
  MakeBridge();
  constexpr int kMax = std::numeric_limits<int>::max();
  // This is 500 below the largest int, as is the balance on the next line. The pack's coins would
  // carry both past the limit.
  SV::currentMoney = 2147483147;
  PlayerPrefs::SetInt("TotalCoinStatusValue", kMax - 500);
  bridge->SetPurchaseID(Bridge::kProductIds[0]);
  EXPECT_EQ(SV::currentMoney, kMax);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), kMax);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoinStatusValue"), kMax);
}

TEST_F(PurchaseBridgeTest, AGrantThatCannotBeStoredStaysWithTheStore) {
  MakeBridge();
  engine::PlayerPrefs::SetStore(nullptr);  // every write throws
  engine::Product product;
  product.definition.id = kPack10K;
  product.transactionID = "desktop.0123456789abcdef.1";
  // Pending keeps the purchase unfinished at the store, so it can be handed over again once it can
  // be recorded.
  EXPECT_EQ(bridge->ProcessPurchase(product), engine::PurchaseProcessingResult::Pending);
  // Puts the fixture's store back, so that whatever runs after the test can write again.
  engine::PlayerPrefs::SetStore(&store);
}

// The game is killed after the store's answer and before the frame's save: the next start
// grants the purchase once, and never again after that.
TEST(InterruptedGrantTest, IsGrantedOnceOnTheNextStart) {
  // The ledger file is the store's memory between starts, as the saved preferences are the game's.
  // A file left by an earlier run would bring its own purchases along, so it is removed first.
  const std::string ledger =
      (std::filesystem::temp_directory_path() / "taxi-ledger-test.json").string();
  std::filesystem::remove(ledger);
  engine::Log::SetQuiet(true);
  engine::PreferenceStore saved("");
  // Plays one start of the game and returns the money that survived it. The run works on its own
  // copy of the preferences, and killBeforeSave drops that copy.
  auto run = [&](bool buy, bool killBeforeSave) {
    // Class values outlive the world, so they are reset by hand to match a new process.
    SV::ResetSharedValues();
    Bridge::ResetClassValues();
    engine::PreferenceStore frame("");
    for (const std::string& key : {std::string("currentMoney"), std::string("grantedTransactions"),
                                   std::string("isSound"), std::string("TotalCoinStatusValue")}) {
      engine::PlayerPrefs::SetStore(&saved);
      if (!saved.HasKey(key)) continue;
      // This key holds text while the other three hold integers, hence the two ways of copying.
      if (key == "grantedTransactions") {
        frame.SetString(key, saved.GetString(key, ""));
      } else {
        frame.SetInt(key, saved.GetInt(key, 0));
      }
    }
    engine::PlayerPrefs::SetStore(&frame);
    auto service = std::make_unique<engine::DesktopPurchaseService>(Listed(), ledger);
    engine::DesktopPurchaseService& desk = *service;
    engine::PurchaseService::SetCurrent(std::move(service));
    {
      // The inner block ends the world before the service is released below.
      engine::World world;
      world.AddSubsystem(desk);
      engine::GameObject* holder = world.CreateObject("Controller_StaticValues");
      holder->AddComponent<engine::AudioSource>();
      holder->AddComponent<SV>();
      engine::GameObject* object = world.CreateObject("StoreManager");
      object->AddComponent<taxi::IAPIOSProductUI>();
      Bridge* bridge = object->AddComponent<Bridge>();
      world.Frame(0.02f);  // initialised; anything unfinished is handed over
      if (buy) {
        bridge->BuyProductID(kPack10K);
        if (killBeforeSave) {
          // The store's answer arrives in the next frame's input; the kill comes before its
          // end, so neither the grant's save nor the store's finish happens.
          desk.PollInput();
        } else {
          world.Frame(0.02f);
        }
      }
      // After a kill nothing is copied back, so the saved money stays as it was while the ledger
      // still holds the purchase.
      if (!killBeforeSave) {
        // The frame's commit: what this run saved survives it.
        for (const std::string& key :
             {std::string("currentMoney"), std::string("grantedTransactions"),
              std::string("isSound"), std::string("TotalCoinStatusValue")}) {
          if (!frame.HasKey(key)) continue;
          if (key == "grantedTransactions") {
            saved.SetString(key, frame.GetString(key, ""));
          } else {
            saved.SetInt(key, frame.GetInt(key, 0));
          }
        }
      }
      world.RemoveSubsystem(desk);
    }
    engine::PurchaseService::SetCurrent(nullptr);
    // The run's own preferences end with this function, so the global pointer must move off them
    // first.
    engine::PlayerPrefs::SetStore(&saved);
    return saved.GetInt("currentMoney", 0);
  };
  EXPECT_EQ(run(false, false), 1000) << "a first start";
  EXPECT_EQ(run(true, true), 1000) << "killed before the save";
  // The purchase left in the ledger is handed over during the first frame: 1000 + 10000 = 11000.
  // The next start finds it finished and adds nothing.
  EXPECT_EQ(run(false, false), 11000) << "granted on the next start";
  EXPECT_EQ(run(false, false), 11000) << "and only once";
  // The saved store is a local of this test, so no pointer to it may remain for the tests that
  // follow.
  engine::PlayerPrefs::SetStore(nullptr);
  SV::ResetSharedValues();
  Bridge::ResetClassValues();
  std::filesystem::remove(ledger);
}

}  // namespace
