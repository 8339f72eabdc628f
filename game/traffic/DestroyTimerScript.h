#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// Removes its object once it has lived `destroyAfter` seconds (sparks, bird flocks).
class DestroyTimerScript : public engine::Behaviour {
  TAXI_COMPONENT(DestroyTimerScript)

 public:
  float destroyAfter = 7;  // s
  float timer = 0;         // s lived

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

}  // namespace taxi
