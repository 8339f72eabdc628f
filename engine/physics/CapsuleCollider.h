#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  TAXI_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;  // m
  float height = 2;     // m, end to end including both caps
  int direction = 1;    // axis of the capsule: 0 = x, 1 = y, 2 = z

  void SetDimensions(float radiusMetres, float heightMetres, int axis);
  void Reflect(Reflector& r) override;
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
};

}  // namespace engine
