#pragma once

#include "engine/core/Vector3.h"

namespace engine {

// World-wide physics tuning, handed to PhysicsWorld at creation.
struct PhysicsSettings {
  Vector3 gravity{0, -9.81f, 0};   // m/s²
  bool queriesHitTriggers = true;  // ray and sphere casts report trigger colliders
  int solverIterations = 10;       // contact solver passes per step
  float contactOffset = 0.01f;     // m, how near two colliders count as touching for callbacks
  // Contact records and pair tests kept ready in pools; a busier scene allocates more as it
  // goes. Bullet's own default of 4,096 each holds 4 MB that a city of cars never uses.
  int contactPoolSize = 256;
};

}  // namespace engine
