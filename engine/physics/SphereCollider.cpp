/*
 * Gives a collider a Bullet sphere sized from its radius and scale; SetRadius also marks the shape
 * as changed.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetRadius(float metres) {
  radius = metres;
  MarkShapeChanged();
}

void SphereCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("radius", radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vector3 scale) const {
  // Signs are dropped so mirrored objects keep a positive radius: scale (1, -3, 2) with radius 0.5
  // gives 1.5.
  float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return std::make_unique<btSphereShape>(radius * largest);
}

}  // namespace engine
