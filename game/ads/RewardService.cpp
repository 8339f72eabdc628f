/*
 * Requests and shows the rewarded unit and logs the steps of loading and any show failure. Load
 * answers go to the ad manager by unit id, while a completed view sets a static flag for the
 * reward instead of paying it out here.
 */
#include "game/ads/RewardService.h"

#include "engine/core/Log.h"
#include "game/ads/AdEngine.h"

namespace taxi {

RewardService::RewardService(std::string interstitialId, std::string rewardedId)
    : _interstitialId(std::move(interstitialId)), _rewardedId(std::move(rewardedId)) {}

void RewardService::Msg(const std::string& text) {
  engine::Log::Info("Msg : " + text + " .. ");
}

void RewardService::LoadRewarded() {
  Msg("Loading Ad: " + _rewardedId);
  // Passing weak_from_this() requires shared ownership, which AdsManager provides through
  // make_shared.
  engine::AdServiceClient::Current().Load(_rewardedId, weak_from_this());
}

void RewardService::ShowRewarded() {
  engine::AdServiceClient::Current().Show(_rewardedId, weak_from_this());
}

// The rewarded id is compared first, the reverse of IntersitialService, so a video result wins if
// both ids are equal.
void RewardService::Route(const std::string& adUnitId, bool loaded) {
  AdEngine* ads = AdEngine::_instance;
  if (!ads) return;
  if (adUnitId == _rewardedId) {
    ads->showVideoAfterResponse(loaded);
  } else if (adUnitId == _interstitialId) {
    ads->showAfterResponse(loaded);
  }
}

void RewardService::OnAdLoaded(const std::string& adUnitId) {
  Msg("Ad Loaded: " + adUnitId);
  Route(adUnitId, true);
}

void RewardService::OnAdFailedToLoad(const std::string& adUnitId, engine::AdServiceLoadError error,
                                     const std::string& message) {
  // Logged before routing, so the reason stands in the log ahead of anything the ad manager does
  // in response.
  Msg("Error loading Ad Unit " + adUnitId + ": " + engine::AdServiceErrorName(error) + " - " +
      message);
  Route(adUnitId, false);
}

void RewardService::OnShowFailure(const std::string& adUnitId, engine::AdServiceShowError error,
                                  const std::string& message) {
  Msg("Error showing Ad Unit " + adUnitId + ": " + engine::AdServiceErrorName(error) + " - " +
      message);
}

void RewardService::OnShowStart(const std::string&) {}

void RewardService::OnShowClick(const std::string&) {}

void RewardService::OnShowComplete(const std::string& adUnitId, engine::AdServiceCompletion state) {
  AdEngine* ads = AdEngine::_instance;
  // A view that ended in any state other than Completed earns nothing.
  if (!ads || adUnitId != _rewardedId || state != engine::AdServiceCompletion::Completed) return;
  if (ads->rewardedAd) {
    // The request is used up before the reward is marked, so a repeated completion for the same
    // video cannot mark a second one.
    ads->rewardedAd = false;
    AdEngine::videoAdReward = true;
  }
}

}  // namespace taxi
