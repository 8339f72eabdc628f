/*
 * Builds a Bullet capsule along one of the three local axes, fitting its radius and length to the
 * object's scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetDimensions(float radiusMetres, float heightMetres, int axis) {
  radius = radiusMetres;
  height = heightMetres;
  direction = std::clamp(axis, 0, 2);
  MarkShapeChanged();
}

void CapsuleCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("radius", radius);
  r.Field("height", height);
  r.Field("direction", direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vector3 scale) const {
  // Clamped again because Reflect and direct writes to the field bypass SetDimensions.
  int axis = std::clamp(direction, 0, 2);
  float along = std::fabs(scale[axis]);
  // The cross-section must stay round, so the larger sideways scale wins. Radius 0.5, height 2,
  // axis 1 and scale (1, 3, 2) give r = 1 and a cylinder of 2 * 3 - 2 = 4.
  float across = std::max(std::fabs(scale[(axis + 1) % 3]), std::fabs(scale[(axis + 2) % 3]));
  float r = radius * across;
  // Bullet's height is the cylinder between the caps; a capsule never gets shorter than a ball.
  float cylinder = std::max(height * along - 2 * r, 0.0f);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace engine
