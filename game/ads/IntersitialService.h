/*
 * Declares the listener that receives both load and show answers for the interstitial unit. The
 * load answers, success or failure, come together in one routing step that reports to the ad
 * manager.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/services/AdServiceClient.h"

namespace taxi {

// Loads and shows the ad service's interstitial unit and turns the service's answers into the
// ad manager's results.
class IntersitialService : public engine::AdServiceLoadListener,
                           public engine::AdServiceShowListener,
                           public std::enable_shared_from_this<IntersitialService> {
 public:
  IntersitialService(std::string interstitialId, std::string rewardedId);

  // Both ids are kept although only the interstitial one is requested here: the rewarded id serves
  // to recognise answers.
  std::string _interstitialId, _rewardedId;

  void LoadInterstitial();
  void ShowInterstitial();

  void OnAdLoaded(const std::string& adUnitId) override;
  void OnAdFailedToLoad(const std::string& adUnitId, engine::AdServiceLoadError error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& adUnitId, engine::AdServiceShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string& adUnitId) override;
  void OnShowClick(const std::string& adUnitId) override;
  void OnShowComplete(const std::string& adUnitId, engine::AdServiceCompletion state) override;

 private:
  // Compares the interstitial id first, so that branch wins if both ids are equal.
  void Route(const std::string& adUnitId, bool loaded);
};

}  // namespace taxi
