/*
 * Keeps the nearest accepted hit of a Bullet convex sweep: needsCollision rejects whole objects
 * early, and addSingleResult checks the child actually hit.
 */
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/CastFilter.h"

namespace engine {

// Nearest hit of a swept shape that passes a CastFilter.
class ClosestSweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  explicit ClosestSweepCallback(CastFilter filter) : filter_(filter) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override;

  // Still null after the sweep when nothing was hit; point and normal then hold only their initial
  // values.
  Collider* collider = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};

 private:
  CastFilter filter_;
};

}  // namespace engine
