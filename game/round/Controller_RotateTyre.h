#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A tyre on show that spins about its own forward axis.
class Controller_RotateTyre : public engine::Behaviour {
  TAXI_COMPONENT(Controller_RotateTyre)

 public:
  static constexpr float kSpin = 2500;  // degrees/s

  void Update() override;
};

}  // namespace taxi
