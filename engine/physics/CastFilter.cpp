/*
 * Decides whether a cast may hit a collider, first for a whole Bullet object and then for the
 * exact child that was hit.
 */
#include "engine/physics/CastFilter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider* CastFilter::Accept(const btCollisionObject* object, int childIndex) const {
  if (object == ignore) return nullptr;
  Collider* collider = PhysicsWorld::ColliderOf(object, childIndex);
  if (!collider) return nullptr;
  if (collider->isTrigger && !hitTriggers) return nullptr;
  int layer = collider->gameObject().layer();
  // The range check comes first because shifting by a negative or too large count is undefined.
  if (layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) return nullptr;
  return collider;
}

bool CastFilter::MayAccept(const btCollisionObject* object) const {
  if (object == ignore) return false;
  int colliders = PhysicsWorld::ColliderCountOf(object);
  for (int i = 0; i < colliders; ++i) {
    // One acceptable child is enough; the hit's own child is tested later.
    if (Accept(object, i)) return true;
  }
  return false;
}

}  // namespace engine
