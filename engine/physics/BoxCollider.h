#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  TAXI_COMPONENT(BoxCollider)

 public:
  Vector3 size{1, 1, 1};  // m, edge lengths in the object's local frame

  void SetSize(Vector3 edges);
  void Reflect(Reflector& r) override;
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
};

}  // namespace engine
