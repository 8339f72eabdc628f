/*
 * Checks what the player sees around an ad: panels opened and closed by ad events, a loading
 * countdown that closes its own panel, and a congratulation panel that pays for a watched video.
 * The events are static on AdEngine, so a test can raise them by hand or let a real request raise
 * them through the manager. Each fixture builds its objects in the world of the shared ads fixture
 * and wires the component's fields itself. Results are read from the panels' active state, the
 * labels and the player's money.
 */
#include <gtest/gtest.h>

#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdLoading.h"
#include "game/ads/LoadingAd.h"
#include "tests/engine/services/TempDirectory.h"
#include "tests/game/ads/AdsFixture.h"

using taxi::AdEngine;
using taxi::AdLoading;
using SV = taxi::Controller_StaticValues;

namespace {

// The three panels and their listener, as the first scene lays them out.
class PromptsTest : public AdsFixture {
 protected:
  // The panels are switched off and assigned before the first step, so that no frame runs while
  // the listener lacks them.
  PromptsTest() {
    engine::GameObject* holder = world->CreateObject("AdLoading");
    loadingPanel = world->CreateObject("LoadingPrompt");
    sorryPanel = world->CreateObject("SorryPrompt");
    interPanel = world->CreateObject("InterLoadingPrompt");
    for (engine::GameObject* panel : {loadingPanel, sorryPanel, interPanel}) {
      panel->SetActive(false);
    }
    prompts = holder->AddComponent<AdLoading>();
    prompts->LoadingPrompt = loadingPanel;
    prompts->SorryPrompt = sorryPanel;
    prompts->InterLoadingPrompt = interPanel;
    Step();
  }

  // The order is loading, sorry, interstitial loading; the expected lists below depend on it.
  std::vector<bool> Open() const {
    return {loadingPanel->activeSelf(), sorryPanel->activeSelf(), interPanel->activeSelf()};
  }

  AdLoading* prompts = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* sorryPanel = nullptr;
  engine::GameObject* interPanel = nullptr;
};

// A closing event touches its own panel only. After the middle three events the loading panel is
// shut while the sorry and interstitial panels are open together, and SorryOk, not an event,
// closes the sorry panel.
TEST_F(PromptsTest, EventsOpenAndCloseThePanels) {
  EXPECT_EQ(AdLoading::instance, prompts);
  AdEngine::OnLoadingAd.Invoke();
  EXPECT_TRUE(prompts->loadingpromtenable);
  EXPECT_EQ(Open(), (std::vector<bool>{true, false, false}));
  AdEngine::OnAdLoaded.Invoke();
  AdEngine::OnSorryPrompt.Invoke();
  AdEngine::OnInterLoadingAd.Invoke();
  EXPECT_FALSE(prompts->loadingpromtenable);
  EXPECT_EQ(Open(), (std::vector<bool>{false, true, true}));
  AdEngine::OnInterAdLoaded.Invoke();
  prompts->SorryOk();
  EXPECT_EQ(Open(), (std::vector<bool>{false, false, false}));
}

TEST_F(PromptsTest, InterstitialLoadingPanelStaysClosedOffline) {
  SetOnline(false);
  AdEngine::OnInterLoadingAd.Invoke();
  EXPECT_FALSE(interPanel->activeSelf());
}

// With the panels closed, an event that still arrived would open one; with them open, it would
// close one. Running all five events in both states therefore catches either kind.
TEST_F(PromptsTest, ADisabledListenerChangesNoPanel) {
  prompts->gameObject().SetActive(false);
  // Neither the events that open panels nor those that close them reach it.
  for (bool open : {false, true}) {
    for (engine::GameObject* panel : {loadingPanel, sorryPanel, interPanel}) panel->SetActive(open);
    for (auto* event : {&AdEngine::OnLoadingAd, &AdEngine::OnAdLoaded, &AdEngine::OnSorryPrompt,
                        &AdEngine::OnInterLoadingAd, &AdEngine::OnInterAdLoaded}) {
      event->Invoke();
    }
    EXPECT_EQ(Open(), std::vector<bool>(3, open));
  }
  for (engine::GameObject* panel : {loadingPanel, sorryPanel, interPanel}) panel->SetActive(false);
  prompts->gameObject().SetActive(true);
  AdEngine::OnSorryPrompt.Invoke();
  EXPECT_TRUE(sorryPanel->activeSelf());
  // Enabling the listener again must register it once. A leftover registration from before would
  // make this 2.
  EXPECT_EQ(AdEngine::OnSorryPrompt.Count(prompts), 1u);
}

// The loading panel is open as soon as the call returns, before a network has answered. It gives
// way to the sorry panel after all three have refused.
TEST_F(PromptsTest, EveryNetworkFailingEndsOnTheSorryPanel) {
  taxi::AdEngine* ads = ReadyManager();
  for (auto* network : {&hub.service, &hub.zone, &hub.placement}) network->video.fill = false;
  ads->videoAd();
  EXPECT_EQ(Open(), (std::vector<bool>{true, false, false}));
  Run(1);
  EXPECT_EQ(Open(), (std::vector<bool>{false, true, false}));
}

class LoadingAdTest : public AdsFixture {
 protected:
  LoadingAdTest() {
    engine::Time::maximumDeltaTime = 0.5f;  // frames of half a second are not cut short
    panel = world->CreateObject("LoadingPrompt");
    // The panel is inactive before the countdown is added, so the count begins when a test opens
    // it.
    panel->SetActive(false);
    ring = world->CreateObject("Ring")->AddComponent<engine::UISprite>();
    percent = world->CreateObject("Percent")->AddComponent<engine::UILabel>();
    countdown = panel->AddComponent<taxi::LoadingAd>();
    countdown->loading = ring;
    countdown->PERCENTAGE = percent;
  }
  void Frame(float dt) {
    // Set here as well because opening a panel between frames already counts one delta, read from
    // this value.
    engine::Time::deltaTime = dt;
    world->Frame(dt);
  }

  engine::GameObject* panel = nullptr;
  engine::UISprite* ring = nullptr;
  engine::UILabel* percent = nullptr;
  taxi::LoadingAd* countdown = nullptr;
};

TEST_F(LoadingAdTest, CountsUpOverFifteenSecondsThenClosesItsPanel) {
  // A stale value, which opening the panel must overwrite with 15.
  countdown->startTime = 3;
  Frame(0.5f);
  panel->SetActive(true);  // the first half second counts in the frame it opens
  EXPECT_EQ(countdown->startTime, 15);
  std::vector<std::string> shown = {percent->text()};
  for (int frame = 0; frame < 29; ++frame) {
    Frame(0.5f);
    shown.push_back(percent->text());
  }
  ASSERT_EQ(shown.size(), 30u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
            (std::vector<std::string>{"3%", "6%", "10%", "13%"}));
  EXPECT_EQ(shown.back(), "100%");
  EXPECT_FLOAT_EQ(ring->fillAmount(), 1);
  EXPECT_TRUE(panel->activeSelf());
  Frame(0.5f);
  EXPECT_FALSE(panel->activeSelf());
}

// Ten half-second frames are 5 of 15 seconds, hence 33%. The frame run while the panel is closed
// adds nothing, and reopening begins again at 3% instead of going on from there.
TEST_F(LoadingAdTest, ReopeningStartsFromNothing) {
  panel->SetActive(true);
  for (int frame = 0; frame < 10; ++frame) Frame(0.5f);
  panel->SetActive(false);  // the loaded event
  Frame(0.5f);
  EXPECT_EQ(percent->text(), "33%");
  panel->SetActive(true);
  EXPECT_EQ(percent->text(), "3%");
}

class RewardVideoCallingTest : public AdsFixture {
 protected:
  RewardVideoCallingTest() {
    engine::PlayerPrefs::SetStore(&store);
    congratulation = world->CreateObject("VideoAddCongoPrompt");
    // The component is handed only the outer prompt, so it has to reach the amount label through
    // these children.
    engine::GameObject* panel = world->CreateObject("Panel", &congratulation->transform());
    amount = world->CreateObject("Amount", &panel->transform())->AddComponent<engine::UILabel>();
    caller = world->CreateObject("Rate_Us")->AddComponent<taxi::RewardVideoCalling>();
    caller->VideoAddCongoPrompt = congratulation;
    Step();
  }
  ~RewardVideoCallingTest() override {
    // The store is a member of this class and is destroyed before the base fixture's world would
    // be, so the world is ended here while the store still exists.
    world.reset();
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // Declared before the store, so the folder exists when the file is opened and outlives the store
  // that uses it.
  engine::testing::TempDirectory folder;
  engine::PreferenceStore store{folder.File("prefs.sqlite")};
  engine::GameObject* congratulation = nullptr;
  engine::UILabel* amount = nullptr;
  taxi::RewardVideoCalling* caller = nullptr;
};

TEST_F(RewardVideoCallingTest, TheCongratulationPanelPaysFiftyOnce) {
  // The test never closes this panel itself, so the component must have done so during set-up.
  EXPECT_FALSE(congratulation->activeSelf());
  SV::currentMoney = 120;
  AdEngine::videoAdReward = true;
  AdEngine::videoAdReward = true;  // a second report before the press is still one reward
  // The step consumes the flag and opens the panel but pays nothing yet. The press turns 120 into
  // 170 and stores it, and a second press adds nothing because the reward is spent.
  Step();
  EXPECT_FALSE(AdEngine::videoAdReward);
  EXPECT_TRUE(congratulation->activeSelf());
  EXPECT_EQ(amount->text(), "50");
  EXPECT_EQ(SV::currentMoney, 120);
  caller->videoOkyBtn();
  EXPECT_EQ(SV::currentMoney, 170);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currentMoney"), 170);
  EXPECT_FALSE(congratulation->activeSelf());
  caller->videoOkyBtn();
  EXPECT_EQ(SV::currentMoney, 170);
}

// The same reward through the whole path: the request shows a card, the video plays out and the
// panel opens. The final 50 relies on the money starting at 0.
TEST_F(RewardVideoCallingTest, AWatchedVideoEndsOnTheCongratulationPanel) {
  ReadyManager();
  caller->onVideoAddCalling();
  Run(0.3f);
  ASSERT_TRUE(hub.card());
  Run(1.2f);
  EXPECT_TRUE(congratulation->activeSelf());
  caller->videoOkyBtn();
  EXPECT_EQ(SV::currentMoney, 50);
}

}  // namespace
