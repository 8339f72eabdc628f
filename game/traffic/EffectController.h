#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

class ImageEffect;

// Turns the costly image effects on above the low-end quality levels and off at them.
class EffectController : public engine::Behaviour {
  TAXI_COMPONENT(EffectController)

 public:
  // Any of them may be missing.
  ImageEffect* generate2dReflection = nullptr;
  ImageEffect* glowEffect = nullptr;
  ImageEffect* motionBlur = nullptr;
  ImageEffect* colorCorrection = nullptr;

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

}  // namespace taxi
