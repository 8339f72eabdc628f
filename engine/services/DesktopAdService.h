#pragma once

#include <string>

#include "engine/services/AdServiceClient.h"
#include "engine/services/DesktopAds.h"

namespace engine {

// The ad service on the desktop: answers after the latencies of DesktopAds::service, shows its
// ads as DesktopAds cards and its banner as a strip.
class DesktopAdService : public AdServiceClient {
 public:
  explicit DesktopAdService(DesktopAds& ads) : ads_(ads) {}
  ~DesktopAdService() override;

  void Initialize(const std::string& gameId, bool testMode,
                  std::weak_ptr<AdServiceInitializationListener> listener) override;
  bool isInitialized() const override { return initialized_; }
  void Load(const std::string& adUnitId, std::weak_ptr<AdServiceLoadListener> listener) override;
  void Show(const std::string& adUnitId, std::weak_ptr<AdServiceShowListener> listener) override;
  void SetBannerPosition(AdServiceBannerPosition position) override { position_ = position; }
  void LoadBanner(const std::string& adUnitId, AdServiceBannerLoadOptions options) override;
  void ShowBanner(const std::string& adUnitId, AdServiceBannerShowOptions options) override;
  void HideBanner(bool destroy) override;
  bool isBannerLoaded() const override { return bannerLoaded_; }

  // The unit ids loaded and not yet shown.
  bool isLoaded(const std::string& adUnitId) const;
  AdServiceBannerPosition bannerPosition() const { return position_; }

 private:
  DesktopAds& ads_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<std::string> loaded_;
  AdServiceBannerPosition position_ = AdServiceBannerPosition::BottomCenter;
  bool bannerLoaded_ = false;
  bool bannerTop_ = false;
  int bannerShown_ = 0;  // the strip on screen, 0 when none
  int bannerLoads_ = 0;  // counts loads, so a stale answer is dropped
};

}  // namespace engine
