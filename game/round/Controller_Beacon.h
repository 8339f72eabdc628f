#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A beacon over a pick-up or destination point; it keeps turning so it catches the eye.
class Controller_Beacon : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Beacon)

 public:
  static constexpr float kSpin = 50;  // degrees/s

  void Update() override;
};

}  // namespace taxi
