#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {

// std::mt19937's output is fixed by the standard; the std distributions are not, so the mapping
// to floats and ranges below is our own.
std::mt19937& Engine() {
  static std::mt19937 engine{1};
  return engine;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  Engine().seed(seed);
}

float Random::value() {
  // Divide by the largest draw, so both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(Engine()()) / 4294967295.0);
}

float Random::Range(float min, float max) {
  float t = value();
  // Weighted sum rather than min + (max - min) * t, so t == 1 gives exactly max.
  return min * (1.0f - t) + max * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Reject the lowest 2^32 mod span draws so every value is equally likely.
  std::uint32_t threshold = (0u - span) % span;
  std::uint32_t draw;
  do {
    draw = Engine()();
  } while (draw < threshold);
  return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

Vector3 Random::insideUnitSphere() {
  Vector3 p;
  do {
    p = {Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
  } while (p.sqrMagnitude() > 1.0f);
  return p;
}

Vector2 Random::insideUnitCircle() {
  Vector2 p;
  do {
    p = {Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
  } while (p.sqrMagnitude() > 1.0f);
  return p;
}

Vector3 Random::onUnitSphere() {
  Vector3 p;
  do {
    p = insideUnitSphere();
  } while (p.sqrMagnitude() < 1e-4f);
  return p.normalized();
}

}  // namespace engine
