/*
 * Holds the 2D vector operations that need a square root, trigonometry or Mathf. Inputs with no
 * usable direction get a fixed answer, a zero vector or a zero angle, instead of a division by
 * almost nothing.
 */
#include "engine/core/Vector2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
// Below this length a vector has no usable direction.
constexpr float kNormalizeEpsilon = 1e-5f;
// Below this product of squared lengths the angle between two vectors is undefined.
constexpr float kAngleEpsilonSqr = 1e-15f;
}  // namespace

float Vector2::magnitude() const {
  return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
  float length = magnitude();
  return length > kNormalizeEpsilon ? *this / length : zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  Vector2 toTarget = target - current;
  float distance = toTarget.magnitude();
  // The second test covers a negative maxDistanceDelta, where a distance of 0 would otherwise
  // reach the division. From (0, 0) to (3, 4) with a limit of 2, the distance is 5 and the result
  // is (1.2, 1.6).
  if (distance <= maxDistanceDelta || distance == 0) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleEpsilonSqr) return 0;
  // Rounding can push the ratio slightly past 1 for parallel vectors, and acos would then give
  // NaN.
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The sign comes from the 2D cross product: (1, 0) to (0, 1) gives 1, hence +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vector2 Vector2::Max(Vector2 a, Vector2 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  if (v.sqrMagnitude() <= maxLength * maxLength) return v;
  return v.normalized() * maxLength;
}

Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

}  // namespace engine
