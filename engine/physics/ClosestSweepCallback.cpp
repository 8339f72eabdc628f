#include "engine/physics/ClosestSweepCallback.h"

namespace engine {

bool ClosestSweepCallback::needsCollision(btBroadphaseProxy* proxy) const {
  return filter_.MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

btScalar ClosestSweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                               bool normalInWorldSpace) {
  if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
  // A shape the sweep starts in is not in its way, as a ray cast from inside one passes out.
  if (result.m_hitFraction <= 0) return m_closestHitFraction;
  int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
  Collider* hit = filter_.Accept(result.m_hitCollisionObject, child);
  if (!hit) return m_closestHitFraction;
  m_closestHitFraction = result.m_hitFraction;
  collider = hit;
  normal = normalInWorldSpace ? result.m_hitNormalLocal
                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                    result.m_hitNormalLocal;
  point = result.m_hitPointLocal;
  return result.m_hitFraction;
}

}  // namespace engine
