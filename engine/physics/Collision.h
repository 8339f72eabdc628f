#pragma once

#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// A contact between two colliders, as the receiving side sees it: everything names the other
// side, except the contacts' thisCollider.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body; null for a static collider
  // m/s: velocity of this side's body minus the other side's, taken before the step in which
  // the contact was found, so an impact reports its approach speed.
  Vector3 relativeVelocity;
  std::vector<ContactPoint> contacts;

  Transform* transform() const;
};

}  // namespace engine
