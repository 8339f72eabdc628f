#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// The game's global random source. Sequences depend only on the seed, identically on every
// platform, so a seeded session (traffic, fares) replays the same. Seeded with 1 at start.
class Random {
 public:
  static void InitState(std::uint32_t seed);
  // In [0, 1], both ends included.
  static float value();
  // In [min, max], both ends included.
  static float Range(float min, float max);
  // In [min, max): max is excluded; min when max <= min.
  static int Range(int min, int max);
  // Uniform in the unit ball / disc.
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  // Uniform unit direction.
  static Vector3 onUnitSphere();
};

}  // namespace engine
