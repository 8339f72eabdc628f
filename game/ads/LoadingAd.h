#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

namespace taxi {

// Sits on a loading panel: fills its ring and counts the percentage up over `startTime`
// seconds, then closes the panel unless something closed it first.
class LoadingAd : public engine::Behaviour {
  TAXI_COMPONENT(LoadingAd)

 public:
  engine::UISprite* loading = nullptr;
  engine::UILabel* PERCENTAGE = nullptr;
  float startTime = 15;  // s the panel stays at most
  float fillamount = 0;

  // The countdown routine.
  engine::Routine loadAd();
  // Starts a countdown (for a control to call).
  void Start1();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace taxi
