#pragma once

#include <memory>
#include <string>

#include "engine/services/AdServiceClient.h"

namespace taxi {

// Loads and shows the ad service's rewarded unit, turns its answers into the ad manager's
// results and a completed view into the reward; logs each step.
class RewardService : public engine::AdServiceLoadListener,
                      public engine::AdServiceShowListener,
                      public std::enable_shared_from_this<RewardService> {
 public:
  RewardService(std::string interstitialId, std::string rewardedId);

  std::string _interstitialId, _rewardedId;

  void LoadRewarded();
  void ShowRewarded();

  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, engine::AdServiceLoadError error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& adUnitId, engine::AdServiceShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string& adUnitId) override;
  void OnShowClick(const std::string& adUnitId) override;
  void OnShowComplete(const std::string& adUnitId, engine::AdServiceCompletion state) override;

 private:
  void Route(const std::string& adUnitId, bool loaded);
  static void Msg(const std::string& text);
};

}  // namespace taxi
