/*
 * Checks how AdsManager starts up, moves a banner between edges, delivers callbacks and logs a
 * failing video request. The fixture supplies the world, the ad service and hub, whose banners,
 * requests and pending callbacks the tests read. Time moves only through Run and Step, so a test
 * makes a call, lets time pass, then looks at the result.
 */
#include <gtest/gtest.h>

#include "tests/game/ads/AdsFixture.h"

using taxi::AdsManager;
using taxi::BannerPos;

namespace {

class AdsManagerTest : public AdsFixture {
 protected:
  // Initialisation completes during the run, not inside InitializeAds. Without the 0.2 s, the
  // caller's first ShowBanner would start initialising instead of loading a banner.
  AdsManager* ReadyAdapter() {
    auto* adapter = world->CreateObject("AdsManager")->AddComponent<AdsManager>();
    adapter->InitializeAds();
    Run(0.2f);
    return adapter;
  }
};

TEST_F(AdsManagerTest, InitialisesOnceWithTheAndroidIdsOnTheDesktop) {
  auto* adapter = world->CreateObject("AdsManager")->AddComponent<AdsManager>();
  EXPECT_EQ(AdsManager::instance, adapter);
  EXPECT_EQ(adapter->_rewardedId, "Rewarded_Android");
  EXPECT_TRUE(adapter->_testMode);
  adapter->ShowBanner(BannerPos::Bottom_Center);  // not initialised: starts initialising only
  EXPECT_FALSE(AdsManager::isInitializeAds);
  Run(0.2f);
  EXPECT_TRUE(AdsManager::isInitializeAds);
  EXPECT_EQ(adapter->_gameId, "1000001");
  // The early ShowBanner is not remembered: once initialisation ends, no request has gone out for
  // it.
  EXPECT_TRUE(hub.requests().empty());
}

TEST_F(AdsManagerTest, ATopBannerAfterABottomOneReplacesIt) {
  AdsManager* adapter = ReadyAdapter();
  adapter->ShowBanner(BannerPos::Bottom_Center);  // loads
  Run(0.2f);
  // Loading does not display the banner, so the same call has to be made a second time.
  EXPECT_TRUE(hub.banners().empty());
  adapter->ShowBanner(BannerPos::Bottom_Center);  // shows
  ASSERT_EQ(hub.banners().size(), 1u);
  EXPECT_FALSE(hub.banners()[0].top);

  adapter->ShowBanner(BannerPos::Top_Center);  // hides and destroys, loads at the top
  EXPECT_TRUE(hub.banners().empty());
  EXPECT_FALSE(service->isBannerLoaded());
  EXPECT_EQ(service->bannerPosition(), engine::AdServiceBannerPosition::TopCenter);
  Run(0.2f);
  EXPECT_TRUE(hub.banners().empty());
  adapter->ShowBanner(BannerPos::Top_Center);
  ASSERT_EQ(hub.banners().size(), 1u);
  EXPECT_TRUE(hub.banners()[0].top);

  adapter->HideBanner();
  EXPECT_TRUE(hub.banners().empty());
  EXPECT_TRUE(service->isBannerLoaded());  // hidden, not destroyed
}

TEST_F(AdsManagerTest, ServiceCallbacksArriveLaterNeverInsideTheCall) {
  ReadyManager();
  taxi::AdEngine* ads = taxi::AdEngine::_instance;
  RecordEvents();
  ads->videoAd();
  EXPECT_EQ(events, (std::vector<std::string>{"OnLoadingAd"}));
  // The answer is already queued, yet OnAdLoaded is not recorded until the next step.
  EXPECT_EQ(hub.pendingCallbacks(), 1u);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"OnLoadingAd", "OnAdLoaded"}));
}

TEST_F(AdsManagerTest, RewardServiceLogsEachStep) {
  engine::Log::SetQuiet(true);
  std::vector<std::string> lines;
  const int listener = engine::Log::AddListener(
      [&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  ReadyManager();
  // The first network refuses at once and the second is held for 5 s, far beyond the 0.2 s run, so
  // the log stops with the request at step 4.
  hub.service.video.fill = false;
  hub.zone.video.latencySeconds = 5;
  taxi::AdEngine::_instance->videoAd();
  Run(0.2f);
  engine::Log::RemoveListener(listener);
  // Compares whole lines, so a change in spacing or punctuation fails the test too.
  auto has = [&lines](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(has("CheckRequestVideoad 3"));
  EXPECT_TRUE(has("AdsManager.isInitializeAds True"));
  EXPECT_TRUE(has("Msg : Loading Ad: Rewarded_Android .. "));
  EXPECT_TRUE(
      has("Msg : Error loading Ad Unit Rewarded_Android: NO_FILL - No fill for "
          "Rewarded_Android .. "));
  EXPECT_TRUE(has("CheckRequestVideoad 4"));
}

}  // namespace
