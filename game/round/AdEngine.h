#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The ad manager as the round sees it: reached through `_instance`, it hides the banners and
// asks for a full-screen ad. For now it only notes each request in the log.
class AdEngine : public engine::Behaviour {
  TAXI_COMPONENT(AdEngine)

 public:
  // The ad manager of the run; null until one is created.
  static inline AdEngine* _instance = nullptr;

  void fullAd();
  void HideAds();
  // Shows the banner, at the top of the screen when `Top` is true.
  void UnHideAds(bool Top);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace taxi
