/*
 * Passes the interstitial unit to the ad service with this object as the listener, then routes
 * each load answer to the ad manager by unit id. A completed view of the rewarded unit marks a
 * reward as due.
 */
#include "game/ads/IntersitialService.h"

#include "game/ads/AdEngine.h"

namespace taxi {

IntersitialService::IntersitialService(std::string interstitialId, std::string rewardedId)
    : _interstitialId(std::move(interstitialId)), _rewardedId(std::move(rewardedId)) {}

void IntersitialService::LoadInterstitial() {
  // The service gets a weak pointer, so this object has to be owned by a shared_ptr when the call
  // is made.
  engine::AdServiceClient::Current().Load(_interstitialId, weak_from_this());
}

void IntersitialService::ShowInterstitial() {
  engine::AdServiceClient::Current().Show(_interstitialId, weak_from_this());
}

void IntersitialService::Route(const std::string& adUnitId, bool loaded) {
  AdEngine* ads = AdEngine::_instance;
  // Without an ad manager the answer is dropped, as is one for an unknown unit.
  if (!ads) return;
  if (adUnitId == _interstitialId) {
    ads->showAfterResponse(loaded);
  } else if (adUnitId == _rewardedId) {
    ads->showVideoAfterResponse(loaded);
  }
}

void IntersitialService::OnAdLoaded(const std::string& adUnitId) {
  Route(adUnitId, true);
}

void IntersitialService::OnAdFailedToLoad(const std::string& adUnitId, engine::AdServiceLoadError,
                                          const std::string&) {
  Route(adUnitId, false);
}

void IntersitialService::OnShowFailure(const std::string&, engine::AdServiceShowError,
                                       const std::string&) {}

void IntersitialService::OnShowStart(const std::string&) {}

void IntersitialService::OnShowClick(const std::string&) {}

void IntersitialService::OnShowComplete(const std::string& adUnitId,
                                        engine::AdServiceCompletion state) {
  AdEngine* ads = AdEngine::_instance;
  if (!ads || adUnitId != _rewardedId || state != engine::AdServiceCompletion::Completed) return;
  // The flag separates a requested reward from a video standing in for an interstitial; clearing
  // it lets one request yield one reward at most.
  if (ads->rewardedAd) {
    ads->rewardedAd = false;
    AdEngine::videoAdReward = true;
  }
}

}  // namespace taxi
