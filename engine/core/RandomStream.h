#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// One sequence of random draws. Its draws depend only on its seed, identically on every
// platform, so a seeded run replays the same.
class RandomStream {
 public:
  explicit RandomStream(std::uint32_t seed) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // In [0, 1], both ends included.
  float value();
  // In [min, max], both ends included.
  float Range(float min, float max);
  // In [min, max): max is excluded; min when max <= min.
  int Range(int min, int max);
  // Uniform in the unit ball / disc.
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();
  // Uniform unit direction.
  Vector3 onUnitSphere();

 private:
  // std::mt19937's output is fixed by the standard; the std distributions are not, so the
  // mapping to floats and ranges is our own.
  std::mt19937 engine_;
};

}  // namespace engine
