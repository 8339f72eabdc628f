#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/CastFilter.h"

namespace engine {

// Nearest ray hit that passes a CastFilter, resolved down to the compound child.
class ClosestRayCallback : public btCollisionWorld::RayResultCallback {
 public:
  ClosestRayCallback(const btVector3& from, const btVector3& to, CastFilter filter)
      : from_(from), to_(to), filter_(filter) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                           bool normalInWorldSpace) override;

  Collider* collider = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};

 private:
  // The exact ray-box test for an object whose shape is a single box.
  void HitBox(const btCollisionObject& object);

  btVector3 from_, to_;
  CastFilter filter_;
};

}  // namespace engine
