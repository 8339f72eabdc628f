#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// Keeps its object alive through scene loads (the ad manager's object, for one).
class Controller_NonDestructible : public engine::Behaviour {
  TAXI_COMPONENT(Controller_NonDestructible)

 public:
  void Start() override;
};

}  // namespace taxi
