#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace taxi {

// Spins its object about the world's vertical axis, holding the other two angles.
class Rotate : public engine::Behaviour {
  TAXI_COMPONENT(Rotate)

 public:
  static constexpr float kDegreesPerSecond = 100;

  engine::Vector3 angle;  // degrees, the object's Euler angles

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
};

}  // namespace taxi
