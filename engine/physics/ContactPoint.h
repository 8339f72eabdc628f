#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;

// One point of a contact, seen from the collider that receives the callback.
struct ContactPoint {
  Vector3 point;         // world position, m
  Vector3 normal;        // unit, pointing from the other collider towards this one
  float separation = 0;  // m, negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

}  // namespace engine
