#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  TAXI_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;  // m, scaled by the largest axis of the object's scale

  void SetRadius(float metres);
  void Reflect(Reflector& r) override;
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
};

}  // namespace engine
