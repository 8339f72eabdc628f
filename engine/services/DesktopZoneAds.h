#pragma once

#include <string>
#include <vector>

#include "engine/services/DesktopAds.h"
#include "engine/services/ZoneAdClient.h"

namespace engine {

// The zone network on the desktop: answers after the latencies of DesktopAds::zone. The last
// zone configured is the rewarded one (its videos grant a reward); the others give
// interstitials. Banner views are strips at the top or the bottom.
class DesktopZoneAds : public ZoneAdClient {
 public:
  explicit DesktopZoneAds(DesktopAds& ads) : ads_(ads) {}
  ~DesktopZoneAds() override;

  void Configure(const std::string& appId, const ZoneAppOptions& options,
                 const std::vector<std::string>& zoneIds) override;
  void RequestInterstitialAd(const std::string& zoneId, const ZoneAdOptions* options) override;
  void RequestAdView(const std::string& zoneId, ZoneAdSize size, ZoneAdPosition position,
                     const ZoneAdOptions* options) override;
  void ShowAd(const std::shared_ptr<ZoneAd>& ad) override;
  void DestroyAdView(const std::shared_ptr<ZoneAdView>& view) override;

  bool configured() const { return configured_; }
  // How many requests fail twice over, as the network sometimes reports (0 by default).
  int duplicateFailureReports = 0;

 private:
  bool IsRewardedZone(const std::string& zoneId) const;

  DesktopAds& ads_;
  bool configured_ = false;
  std::vector<std::string> zones_;
  int nextId_ = 1;
  std::vector<std::pair<int, int>> bannerStrips_;  // view id, DesktopAds banner id
};

}  // namespace engine
