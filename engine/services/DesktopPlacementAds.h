#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/DesktopAds.h"
#include "engine/services/PlacementAdClient.h"

namespace engine {

// The placement network on the desktop: answers after the latencies of DesktopAds::placement
// and shows its ads as cards. A watched video ends with a close and then the destruction of its
// screen; a skipped one only with the destruction.
class DesktopPlacementAds : public PlacementAdClient {
 public:
  explicit DesktopPlacementAds(DesktopAds& ads) : ads_(ads) {}
  ~DesktopPlacementAds() override;

  bool IsInitialized() const override { return initialized_; }
  void Initialize() override;
  std::shared_ptr<PlacementInterstitialAd> CreateInterstitial(
      const std::string& placementId) override;
  std::shared_ptr<PlacementRewardedVideoAd> CreateRewardedVideo(
      const std::string& placementId) override;

 private:
  DesktopAds& ads_;
  bool initialized_ = false;
  bool initializing_ = false;
  // Lets the ads stop talking once the client is gone.
  std::shared_ptr<DesktopAds*> alive_ = std::make_shared<DesktopAds*>(&ads_);
};

}  // namespace engine
