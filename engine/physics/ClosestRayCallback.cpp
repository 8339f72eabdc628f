#include "engine/physics/ClosestRayCallback.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

bool ClosestRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!filter_.MayAccept(object)) return false;
  // Bullet's ray test against a convex shape is an iterative cast that loses its precision
  // when the shape is much larger than the ray: short wheel rays over a big ground box miss.
  // Boxes get an exact slab test instead, and Bullet skips them.
  if (object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    // Bullet asks here just before its own narrow-phase test of the object.
    const_cast<ClosestRayCallback*>(this)->HitBox(*object);
    return false;
  }
  return true;
}

void ClosestRayCallback::HitBox(const btCollisionObject& object) {
  const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btTransform& pose = object.getWorldTransform();
  const btVector3 localFrom = pose.invXform(from_);
  const btVector3 localTo = pose.invXform(to_);
  // Fractions along the ray where it enters and leaves the box's three slabs.
  double enter = -std::numeric_limits<double>::infinity();
  double leave = std::numeric_limits<double>::infinity();
  int enterAxis = -1;
  double enterSign = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const double start = localFrom[axis];
    const double delta = double(localTo[axis]) - start;
    const double extent = half[axis];
    if (std::fabs(delta) < 1e-12) {
      if (std::fabs(start) > extent) return;  // parallel to this slab and outside it
      continue;
    }
    double near = (-extent - start) / delta, far = (extent - start) / delta;
    double sign = -1;  // the face the ray enters through faces against it
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
      enterSign = sign;
    }
    leave = std::min(leave, far);
  }
  // A ray that starts inside (enter < 0) sees only what lies beyond the box, as with every
  // other shape.
  if (enterAxis < 0 || enter > leave || enter < 0 || enter > 1 || enter >= m_closestHitFraction) {
    return;
  }
  btVector3 localNormal(0, 0, 0);
  localNormal[enterAxis] = static_cast<btScalar>(enterSign);
  btCollisionWorld::LocalRayResult result(&object, nullptr, pose.getBasis() * localNormal,
                                          static_cast<btScalar>(enter));
  addSingleResult(result, true);
}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                             bool normalInWorldSpace) {
  if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
  // Compound children report their index as the "triangle"; meshes report triangles, which
  // the filter ignores for their own objects.
  int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
  Collider* hit = filter_.Accept(result.m_collisionObject, child);
  if (!hit) return m_closestHitFraction;
  m_closestHitFraction = result.m_hitFraction;
  m_collisionObject = result.m_collisionObject;
  collider = hit;
  normal = normalInWorldSpace
               ? result.m_hitNormalLocal
               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
  point.setInterpolate3(from_, to_, result.m_hitFraction);
  return result.m_hitFraction;
}

}  // namespace engine
