#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The guide arrow: points at the destination while it is open, else at the pick-up.
class Controller_ArrowDirection : public engine::Behaviour {
  TAXI_COMPONENT(Controller_ArrowDirection)

 public:
  engine::Transform* destination_Transform = nullptr;
  engine::Transform* source_Transform = nullptr;

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

}  // namespace taxi
