/*
 * Drives the ad service for the ad manager: picks the platform's ids, initialises the service on
 * demand and keeps one banner at the requested position. Interstitial and video calls go straight
 * to the two listener objects built in Awake, so Awake has to run before any of them. Banner
 * results travel back through `AdEngine::_instance`: readiness as ServiceBannerReady, a failed
 * load as a move to the next banner network.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/services/Settings.h"
#include "game/ads/AdEngine.h"
#include "game/ads/IntersitialService.h"
#include "game/ads/RewardService.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(AdsManager);

namespace {

// The service has a game id and ad units per platform; the desktop counts as Android.
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
constexpr bool kOnIPhone = true;
#else
constexpr bool kOnIPhone = false;
#endif

// A value already set on the component wins; the settings only fill an empty field, for example
// `_androidGameId` from "ads.service.androidGameId".
void FillFromSettings(std::string& field, const std::string& key) {
  if (field.empty()) field = engine::Settings::Current().GetString("ads.service." + key);
}

}  // namespace

void AdsManager::Reflect(engine::Reflector& r) {
  r.Field("_androidGameId", _androidGameId);
  r.Field("_iOsGameId", _iOsGameId);
  r.Field("_testMode", _testMode);
  r.Field("_androidBannerUnitId", _androidBannerUnitId);
  r.Field("_iOsBannerUnitId", _iOsBannerUnitId);
  r.Field("_androidInterUnitId", _androidInterUnitId);
  r.Field("_iOsInterUnitId", _iOsInterUnitId);
  r.Field("_androidRewardUnitId", _androidRewardUnitId);
  r.Field("_iOsRewardUnitId", _iOsRewardUnitId);
  r.Handler("InitializeAds", [this] { InitializeAds(); });
  r.Handler("HideBanner", [this] { HideBanner(); });
}

void AdsManager::ReadIdsFromSettings() {
  FillFromSettings(_androidGameId, "androidGameId");
  FillFromSettings(_iOsGameId, "iOsGameId");
  FillFromSettings(_androidBannerUnitId, "androidBannerUnitId");
  FillFromSettings(_iOsBannerUnitId, "iOsBannerUnitId");
  FillFromSettings(_androidInterUnitId, "androidInterUnitId");
  FillFromSettings(_iOsInterUnitId, "iOsInterUnitId");
  FillFromSettings(_androidRewardUnitId, "androidRewardUnitId");
  FillFromSettings(_iOsRewardUnitId, "iOsRewardUnitId");
  // Unlike the ids, the setting takes precedence here and the component's own value is just the
  // default.
  _testMode = engine::Settings::Current().GetBool("ads.service.testMode", _testMode);
}

void AdsManager::Awake() {
  if (!instance) instance = this;
  // The order matters: the settings fill the platform fields, the ids in use are picked from
  // those, and the listeners take their own copies, so a later change to an id does not reach
  // them.
  ReadIdsFromSettings();
  _bannerId = kOnIPhone ? _iOsBannerUnitId : _androidBannerUnitId;
  _interstitialId = kOnIPhone ? _iOsInterUnitId : _androidInterUnitId;
  _rewardedId = kOnIPhone ? _iOsRewardUnitId : _androidRewardUnitId;
  // Both listeners hand out weak_from_this(), which works only for an object owned by a
  // shared_ptr.
  intersitialService = std::make_shared<IntersitialService>(_interstitialId, _rewardedId);
  rewardService = std::make_shared<RewardService>(_interstitialId, _rewardedId);
}

void AdsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AdsManager::InitializeAds() {
  // The flag is static, so a manager created after the service is up does not initialise it again.
  if (isInitializeAds) return;
  _gameId = kOnIPhone ? _iOsGameId : _androidGameId;
  if (!initialization_) {
    // One listener for every call: the service answers the first of overlapping calls.
    auto listener = std::make_shared<engine::AdServiceInitializationCallbacks>();
    // The callback captures nothing and looks up the ad manager when it runs, so it stays valid
    // even if this component has been destroyed meanwhile.
    listener->complete = [] {
      isInitializeAds = true;
      if (AdEngine::_instance) AdEngine::_instance->ServiceBannerReady();
    };
    initialization_ = listener;
  }
  engine::AdServiceClient::Current().Initialize(_gameId, _testMode, initialization_);
}

void AdsManager::ShowBanner(BannerPos bannerPos) {
  // Before initialisation the request only starts it and `banner_pos` stays as it was; the banner
  // can go up later, when completion calls ServiceBannerReady.
  if (!isInitializeAds) {
    InitializeAds();
    return;
  }
  engine::AdServiceClient& service = engine::AdServiceClient::Current();
  engine::AdServiceBannerShowOptions options{[] {}, [] {}, [] {}};
  if (bannerPos == banner_pos) {
    if (service.isBannerLoaded()) {
      service.ShowBanner(_bannerId, options);
    } else {
      LoadBanner();
    }
    return;
  }
  // A new position needs a fresh load, because LoadBanner sets the position before loading. From
  // the initial Bottom_Center, a request for Top_Center stores the new value, hides a loaded
  // banner and loads again; a second Top_Center request then matches `banner_pos` and shows the
  // banner once it is loaded.
  banner_pos = bannerPos;
  if (service.isBannerLoaded()) service.HideBanner(true);
  LoadBanner();
}

void AdsManager::SetBannerPosition(BannerPos pos) {
  if (pos == BannerPos::Top_Center) {
    _bannerPosition = engine::AdServiceBannerPosition::TopCenter;
  } else if (pos == BannerPos::Bottom_Center) {
    _bannerPosition = engine::AdServiceBannerPosition::BottomCenter;
  }
  engine::AdServiceClient::Current().SetBannerPosition(_bannerPosition);
}

void AdsManager::LoadBanner() {
  SetBannerPosition(banner_pos);
  engine::AdServiceBannerLoadOptions options;
  options.loadCallback = [] {
    if (AdEngine::_instance) AdEngine::_instance->ServiceBannerReady();
  };
  // The next network's code is stored in `bannerId` before it is started, so the ad manager's
  // record matches the network being tried.
  options.errorCallback = [](const std::string&) {
    if (AdEngine* ads = AdEngine::_instance) {
      ads->bannerId = ads->change_bannerPriority();
      ads->init_banner(ads->bannerId);
    }
  };
  engine::AdServiceClient::Current().LoadBanner(_bannerId, std::move(options));
}

void AdsManager::HideBanner() {
  engine::AdServiceClient& service = engine::AdServiceClient::Current();
  if (service.isBannerLoaded()) service.HideBanner(false);
}

void AdsManager::LoadInterstitial() {
  intersitialService->LoadInterstitial();
}

void AdsManager::ShowInterstitial() {
  intersitialService->ShowInterstitial();
}

void AdsManager::LoadRewarded() {
  rewardService->LoadRewarded();
}

void AdsManager::ShowRewarded() {
  rewardService->ShowRewarded();
}

}  // namespace taxi
