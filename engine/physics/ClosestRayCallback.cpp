#include "engine/physics/ClosestRayCallback.h"

namespace engine {

bool ClosestRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  return filter_.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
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
