#pragma once

#include <string>

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The nearest hit of a ray, line or sphere cast.
struct RaycastHit {
  Vector3 point;       // world, m
  Vector3 normal;      // unit surface normal at the hit
  float distance = 0;  // m from the cast's origin (to the sphere's centre for sphere casts)
  Collider* collider = nullptr;

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
  // The tag of the hit collider's object; empty without a hit.
  std::string tag() const;
};

}  // namespace engine
