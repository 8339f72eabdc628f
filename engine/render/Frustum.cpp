/*
 * Culls boxes against the six planes of a matrix's clip volume. The constructor extracts the
 * planes, and Intersects tests a box given in the space that matrix maps from; TransformBounds
 * brings a mesh's local box into world space for that.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
  // Each plane is the last row of the matrix plus or minus another row (clip -w <= x,y,z <= w).
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      const float sign = side == 0 ? 1.0f : -1.0f;
      Plane& plane = planes_[axis * 2 + side];
      // The normals are not unit length; Intersects uses only the sign of a distance, so their
      // scale cancels out.
      plane.normal = {m(3, 0) + sign * m(axis, 0), m(3, 1) + sign * m(axis, 1),
                      m(3, 2) + sign * m(axis, 2)};
      plane.offset = m(3, 3) + sign * m(axis, 3);
    }
  }
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const Plane& plane : planes_) {
    const Vector3& n = plane.normal;
    float distance = Vector3::Dot(n, box.center) + plane.offset;
    // How far the box extends from its center along n, so distance + reach belongs to its
    // innermost corner.
    float reach = std::fabs(n.x) * box.extents.x + std::fabs(n.y) * box.extents.y +
                  std::fabs(n.z) * box.extents.z;
    if (distance + reach < 0) return false;
  }
  return true;
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& toWorld) {
  Bounds world;
  world.center = toWorld.MultiplyPoint3x4(local.center);
  const Vector3& e = local.extents;
  // Absolute values keep every term growing the box: half-sizes of 1 turned 45 degrees about y
  // give 0.71 + 0.71 = 1.41 in x.
  world.extents = {std::fabs(toWorld(0, 0)) * e.x + std::fabs(toWorld(0, 1)) * e.y +
                       std::fabs(toWorld(0, 2)) * e.z,
                   std::fabs(toWorld(1, 0)) * e.x + std::fabs(toWorld(1, 1)) * e.y +
                       std::fabs(toWorld(1, 2)) * e.z,
                   std::fabs(toWorld(2, 0)) * e.x + std::fabs(toWorld(2, 1)) * e.y +
                       std::fabs(toWorld(2, 2)) * e.z};
  return world;
}

}  // namespace engine
