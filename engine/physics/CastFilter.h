#pragma once

class btCollisionObject;

namespace engine {

class Collider;

// Which colliders a cast may hit: by layer mask, trigger flag and one Bullet object to skip
// (a wheel's own body).
struct CastFilter {
  int layerMask = -1;
  bool hitTriggers = true;
  const btCollisionObject* ignore = nullptr;

  // Null when the hit on `object` (compound child `childIndex`) does not count.
  Collider* Accept(const btCollisionObject* object, int childIndex) const;
  // Whether any collider of `object` can count: the broadphase asks before the costly test.
  bool MayAccept(const btCollisionObject* object) const;
};

}  // namespace engine
