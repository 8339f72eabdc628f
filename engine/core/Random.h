#pragma once

#include <cstdint>

#include "engine/core/RandomStream.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// The game's random sources: the play stream, whose draws shape what happens in a round
// (points, fares, bonuses), and the cosmetic stream for what is only seen and heard (scenery,
// camera shake, sound variations). How many cosmetic draws a run makes (a quality level that
// skips scenery, say) never shifts the play draws. Seeded with 1 until InitState.
class Random {
 public:
  // Seeds the play stream with `seed` and the cosmetic stream with a seed made from it.
  static void InitState(std::uint32_t seed);
  // The seed of the last InitState (1 before any).
  static std::uint32_t seed();
  // A seed from the system's entropy source, for a start that should not replay an earlier one.
  static std::uint32_t FreshSeed();

  // Draws of the play stream (see RandomStream).
  static float value();
  static float Range(float min, float max);
  static int Range(int min, int max);
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();

  static RandomStream& cosmetic();
};

}  // namespace engine
