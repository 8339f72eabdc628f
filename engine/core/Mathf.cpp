/*
 * Implements the scalar helpers that are too long for the header. The angle functions build on one
 * another: DeltaAngle wraps through Repeat, and LerpAngle and MoveTowardsAngle follow the turn it
 * finds. No state is kept here; SmoothDamp leaves its velocity with the caller.
 */
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// static_cast<int> of an out-of-range float is undefined, so clamp first.
int SaturateToInt(float f) {
  // NaN fails both comparisons below and would reach the cast.
  if (std::isnan(f)) return 0;
  constexpr float kIntLimit = 2147483648.0f;  // 2^31, exactly representable
  // 2^31 is one past the largest int, hence >=; -2^31 itself fits, hence the strict test below.
  if (f >= kIntLimit) return std::numeric_limits<int>::max();
  if (f < -kIntLimit) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

}  // namespace

float Mathf::InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself lets repeated steps settle exactly. A negative maxDelta moves away
  // from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
  // The clamp catches float rounding for tiny negative t, where the sum would round to length.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  // One round trip is twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2);
  return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  float delta = Repeat(target - current, 360.0f);
  return delta > 180.0f ? delta - 360.0f : delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Returns target as given, so 350 to 10 with maxDelta 30 yields 10, not 370.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
  // The Epsilon term keeps the tolerance above zero, without which 0 and 0 would fail the strict
  // comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  if (deltaTime <= 0) return current;
  // A critically damped spring, integrated with a Pade approximation of exp(-omega * dt).
  smoothTime = std::max(1e-4f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees is what limits its speed; an infinite maxSpeed leaves it
  // unchanged.
  float change = Clamp(current - target, -maxChange, maxChange);
  float clampedTarget = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = clampedTarget + (change + temp) * decay;
  // Never overshoot: stop dead on the target instead.
  if ((target - current > 0) == (output > target)) {
    currentVelocity = 0;
    return target;
  }
  return output;
}

float Mathf::Round(float f) {
  float below = std::floor(f);
  float fraction = f - below;
  if (fraction < 0.5f) return below;
  if (fraction > 0.5f) return below + 1.0f;
  // An exact half goes to the even neighbour: for -2.5, below is -3, which is odd, so the result
  // is -2.
  return std::fmod(below, 2.0f) == 0 ? below : below + 1.0f;
}

int Mathf::RoundToInt(float f) {
  return SaturateToInt(Round(f));
}

int Mathf::FloorToInt(float f) {
  return SaturateToInt(std::floor(f));
}

int Mathf::CeilToInt(float f) {
  return SaturateToInt(std::ceil(f));
}

}  // namespace engine
