#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class DesktopAds;

// Runs and draws the desktop ad networks: polls them once a frame and draws their banners and
// full-screen cards over everything else. "CloseAd" (and the back key while a card is up)
// closes an interstitial or skips a video.
class DesktopAdOverlay : public Behaviour {
  TAXI_COMPONENT(DesktopAdOverlay)

 public:
  DesktopAds* ads = nullptr;  // null: the shared one of the default clients

  void CloseAd();

  void Reflect(Reflector& r) override;
  void Update() override;
  void OnGUI() override;

 private:
  DesktopAds& Ads();
  void DrawAds();
};

}  // namespace engine
