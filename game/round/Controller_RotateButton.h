#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A spinning prop: each frame it turns by its own forward direction, read as Euler angles.
class Controller_RotateButton : public engine::Behaviour {
  TAXI_COMPONENT(Controller_RotateButton)

 public:
  static constexpr float kSpin = 80;  // degrees/s per unit of the forward direction

  void Update() override;
};

}  // namespace taxi
