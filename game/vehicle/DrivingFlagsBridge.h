#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// Drive-test scene wiring: puts the game in play and turns presses of the driving actions
// (keyboard, gamepad) into the shared input flags, the same flags the on-screen buttons write.
// Only changes are copied, so code that sets the flags itself is left alone.
class DrivingFlagsBridge : public engine::Behaviour {
  TAXI_COMPONENT(DrivingFlagsBridge)

 public:
  int control = 2;  // control scheme written at start: 1 tilt, 2 buttons

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
};

}  // namespace taxi
