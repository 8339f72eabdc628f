/*
 * Builds a complete ad environment for one test and removes it again. The three network clients
 * share one hub, which tests use both to script fills, skips and latencies and to see what was
 * requested or shown. Clients, HTTP, device and settings are installed as process-wide current
 * objects, so the destructor has to take them out before the next test. Time passes only through
 * Step and Run, which makes the order of callbacks repeatable.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/AdServiceClient.h"
#include "engine/services/DesktopAdService.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/DesktopDevice.h"
#include "engine/services/DesktopPlacementAds.h"
#include "engine/services/DesktopZoneAds.h"
#include "engine/services/Settings.h"
#include "game/ads/AdEngine.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Constants.h"
#include "game/ads/RewardVideoCalling.h"
#include "game/state/Controller_StaticValues.h"
#include "tests/game/ads/FakeHttp.h"

// The same ids go into the settings, so a test can raise a zone callback that the manager
// recognises as its own.
constexpr const char* kVideoZone = "vz00000000000000000c";
constexpr const char* kInterZone = "vz00000000000000000a";

// A world with the three desktop networks on a hub of its own, a fake ad server and a device
// that is online unless a test says otherwise. Step() is one frame: answers, network callbacks,
// then the world.
class AdsFixture : public ::testing::Test {
 protected:
  // All of this has to be in place before MakeManager. No manager is made here, so a test can
  // still change answers and latencies first.
  AdsFixture() {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    ResetClassState();
    engine::Settings settings;
    settings.Set("adServer.baseUrl", "http://ads.test/");
    settings.Set("adServer.appId", "1234");
    settings.Set("ads.zone.appId", "app0000000000000000ab");
    settings.Set("ads.zone.interstitialZoneId", kInterZone);
    settings.Set("ads.zone.adViewZoneId", "vz00000000000000000b");
    settings.Set("ads.zone.currencyZoneId", kVideoZone);
    settings.Set("ads.service.androidGameId", "1000001");
    settings.Set("ads.service.androidBannerUnitId", "Banner_Android");
    settings.Set("ads.service.androidInterUnitId", "Interstitial_Android");
    settings.Set("ads.service.androidRewardUnitId", "Rewarded_Android");
    settings.Set("ads.placement.interstitialPlacementId", "111_222");
    settings.Set("ads.placement.rewardedPlacementId", "111_333");
    engine::Settings::SetCurrent(settings);
    SetOnline(true);
    auto http = std::make_unique<FakeHttp>();
    // The raw pointer is taken before ownership moves to the current Http, and is valid until the
    // destructor replaces that. The three network clients below are handled the same way.
    server = http.get();
    engine::Http::SetCurrent(std::move(http));
    // A latency of 0.1 seconds equals one default Step, so set-up and loads finish within a few
    // frames; tests that need a slow network raise it.
    for (auto* network : {&hub.service, &hub.zone, &hub.placement}) {
      network->initLatencySeconds = 0.1f;
      for (auto kind :
           {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::Video}) {
        network->outcome(kind).latencySeconds = 0.1f;
      }
    }
    // Tests time their runs by this length: Run(0.3f) finds a video still up, Run(1.2f) or more
    // after that finds it finished.
    hub.screen.videoSeconds = 1;
    hub.screen.interstitialAutoCloseSeconds = 0;
    auto serviceClient = std::make_unique<engine::DesktopAdService>(hub);
    service = serviceClient.get();
    engine::AdServiceClient::SetCurrent(std::move(serviceClient));
    auto zoneClient = std::make_unique<engine::DesktopZoneAds>(hub);
    zone = zoneClient.get();
    engine::ZoneAdClient::SetCurrent(std::move(zoneClient));
    auto placementClient = std::make_unique<engine::DesktopPlacementAds>(hub);
    placement = placementClient.get();
    engine::PlacementAdClient::SetCurrent(std::move(placementClient));
  }

  ~AdsFixture() override {
    world.reset();  // the manager lets go of the networks first
    engine::AdServiceClient::SetCurrent(nullptr);
    engine::ZoneAdClient::SetCurrent(nullptr);
    engine::PlacementAdClient::SetCurrent(nullptr);
    engine::Http::SetCurrent(nullptr);
    engine::Device::SetCurrent(nullptr);
    engine::Settings::SetCurrent({});
    ResetClassState();
  }

  // These members are static and outlast a test. Clearing the events matters most at the end,
  // because recorded handlers capture the fixture that is being destroyed.
  static void ResetClassState() {
    taxi::AdEngine::isRemoveAds = false;
    taxi::AdEngine::is_Zone_Configured = false;
    taxi::AdEngine::videoAdReward = false;
    for (auto* event :
         {&taxi::AdEngine::OnLoadingAd, &taxi::AdEngine::OnAdLoaded, &taxi::AdEngine::OnSorryPrompt,
          &taxi::AdEngine::OnInterLoadingAd, &taxi::AdEngine::OnInterAdLoaded}) {
      event->Clear();
    }
    taxi::AdsManager::isInitializeAds = false;
    taxi::RewardVideoCalling::is_reward_btn = false;
    taxi::Controller_StaticValues::ResetSharedValues();
  }

  // Replaces the whole device, so it can be called in mid-test to go offline, but state held by
  // the previous device is lost.
  void SetOnline(bool online) {
    engine::Settings settings;
    settings.Set("device.reachability", online ? "lan" : "none");
    engine::DesktopDeviceOptions options;
    options.urlOpener = "";
    engine::Device::SetCurrent(std::make_unique<engine::DesktopDevice>("", settings, options));
  }

  // The ad service's adapter and the manager, as the first scene makes them.
  taxi::AdEngine* MakeManager() {
    // The world owns both objects. No frame runs here, so a test can act before the manager's
    // first update.
    world->CreateObject("AdsManager")->AddComponent<taxi::AdsManager>();
    return world->CreateObject("AdEngine")->AddComponent<taxi::AdEngine>();
  }

  // The manager after the server's answers have been read and the networks have set up.
  taxi::AdEngine* ReadyManager() {
    taxi::AdEngine* ads = MakeManager();
    // Five frames, enough for the default latencies. A network given a longer initLatencySeconds
    // is still starting when this returns.
    Run(0.5f);
    return ads;
  }

  // Requests made during the world's frame come after both polls, so these deal with them in the
  // next Step at the earliest.
  void Step(float dt = 0.1f) {
    server->Poll();
    hub.Poll(dt);
    world->Frame(dt);
  }
  void Run(float seconds, float dt = 0.1f) {
    // The small margin absorbs rounding in the repeated additions: Run(0.3f) makes exactly three
    // steps, even if the sum of three times 0.1 lands just below 0.3.
    for (float t = 0; t < seconds - 1e-4f; t += dt) Step(dt);
  }

  // Records the order in which the manager's events fire.
  void RecordEvents() {
    // Makes one handler per event name. Called after ReadyManager, it leaves set-up events out of
    // the record.
    auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
    taxi::AdEngine::OnLoadingAd.Add(this, record("OnLoadingAd"));
    taxi::AdEngine::OnAdLoaded.Add(this, record("OnAdLoaded"));
    taxi::AdEngine::OnSorryPrompt.Add(this, record("OnSorryPrompt"));
    taxi::AdEngine::OnInterLoadingAd.Add(this, record("OnInterLoadingAd"));
    taxi::AdEngine::OnInterAdLoaded.Add(this, record("OnInterAdLoaded"));
  }

  // Declared first, and so destroyed last among these members, because the clients and the world's
  // manager work on it.
  engine::DesktopAds hub;
  // These four only observe; the current-client slots own the objects.
  engine::DesktopAdService* service = nullptr;
  engine::DesktopZoneAds* zone = nullptr;
  engine::DesktopPlacementAds* placement = nullptr;
  FakeHttp* server = nullptr;
  std::vector<std::string> events;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};
