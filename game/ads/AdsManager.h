#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/services/AdServiceClient.h"
#include "game/ads/BannerPos.h"

namespace taxi {

class IntersitialService;
class RewardService;

// The adapter to the engine maker's ad service: initialises it once, keeps its banner at the
// position last asked for, and passes interstitial and video calls to its two listeners.
class AdsManager : public engine::Behaviour {
  TAXI_COMPONENT(AdsManager)

 public:
  static inline AdsManager* instance = nullptr;
  static inline bool isInitializeAds = false;  // the service reported it is initialised

  // Ids per platform; empty ones are read from the settings under "ads.service".
  std::string _androidGameId, _iOsGameId;
  bool _testMode = true;
  std::string _androidBannerUnitId, _iOsBannerUnitId;
  std::string _androidInterUnitId, _iOsInterUnitId;
  std::string _androidRewardUnitId, _iOsRewardUnitId;
  std::string _gameId;
  std::string _bannerId, _interstitialId, _rewardedId;  // the ids in use
  BannerPos banner_pos = BannerPos::Bottom_Center;
  engine::AdServiceBannerPosition _bannerPosition = engine::AdServiceBannerPosition::BottomCenter;
  std::shared_ptr<IntersitialService> intersitialService;
  std::shared_ptr<RewardService> rewardService;

  void InitializeAds();
  void ShowBanner(BannerPos bannerPos);
  void LoadBanner();
  void HideBanner();
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadRewarded();
  void ShowRewarded();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetBannerPosition(BannerPos pos);
  void ReadIdsFromSettings();

  std::shared_ptr<engine::AdServiceInitializationListener> initialization_;
};

}  // namespace taxi
