#include "engine/core/RandomStream.h"

namespace engine {

float RandomStream::value() {
  // Divide by the largest draw, so both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(engine_()) / 4294967295.0);
}

float RandomStream::Range(float min, float max) {
  float t = value();
  // Weighted sum rather than min + (max - min) * t, so t == 1 gives exactly max.
  return min * (1.0f - t) + max * t;
}

int RandomStream::Range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Reject the lowest 2^32 mod span draws so every value is equally likely.
  std::uint32_t threshold = (0u - span) % span;
  std::uint32_t draw;
  do {
    draw = engine_();
  } while (draw < threshold);
  return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

Vector3 RandomStream::insideUnitSphere() {
  Vector3 p;
  do {
    p = {Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
  } while (p.sqrMagnitude() > 1.0f);
  return p;
}

Vector2 RandomStream::insideUnitCircle() {
  Vector2 p;
  do {
    p = {Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
  } while (p.sqrMagnitude() > 1.0f);
  return p;
}

Vector3 RandomStream::onUnitSphere() {
  Vector3 p;
  do {
    p = insideUnitSphere();
  } while (p.sqrMagnitude() < 1e-4f);
  return p.normalized();
}

}  // namespace engine
