/*
 * Builds a Bullet box from edge lengths and the object's scale, and asks for a rebuild when the
 * size is set.
 */
#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetSize(Vector3 edges) {
  size = edges;
  MarkShapeChanged();
}

void BoxCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("size", size);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale) const {
  // Bullet wants half extents, and a mirrored scale must not make them negative: size 2 at scale
  // -3 gives 3.
  btVector3 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                 std::fabs(size.z * scale.z) * 0.5f);
  return std::make_unique<btBoxShape>(half);
}

}  // namespace engine
