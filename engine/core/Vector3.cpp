/*
 * Holds the longer 3D vector operations: projection, angles, arc interpolation and spring
 * smoothing. They build on the inline Dot, Cross and normalized, and each handles inputs too short
 * to give a direction before dividing by a length. SmoothDamp alone carries state between calls,
 * in the velocity its caller keeps.
 */
#include "engine/core/Vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
// Below this product of squared lengths the angle between two vectors is undefined.
constexpr float kAngleEpsilonSqr = 1e-15f;
}  // namespace

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 toTarget = target - current;
  float distance = toTarget.magnitude();
  if (distance <= maxDistanceDelta || distance == 0) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqrLength = onNormal.sqrMagnitude();
  // A normal of almost no length projects to zero, so ProjectOnPlane then returns v unchanged.
  if (sqrLength < Mathf::Epsilon) return zero();
  return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  // Going along (1, -1, 0) onto the normal (0, 1, 0), the dot product is -1 and the result is (1,
  // 1, 0).
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleEpsilonSqr) return 0;
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  if (v.sqrMagnitude() <= maxLength * maxLength) return v;
  return v.normalized() * maxLength;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float lengthA = a.magnitude();
  float lengthB = b.magnitude();
  // A vector this short has no direction to turn from or to, so the blend is a straight line.
  if (lengthA <= kNormalizeEpsilon || lengthB <= kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  Vector3 dirA = a / lengthA;
  Vector3 dirB = b / lengthB;
  float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
  // Turn dirA within the plane it spans with dirB. For opposite vectors that plane is not
  // defined and any perpendicular will do.
  Vector3 towardsB = dirB - dirA * cosine;
  // Almost nothing is left of dirB beside dirA, so the two are parallel. If they point the same
  // way, a straight blend matches the arc.
  if (towardsB.sqrMagnitude() < 1e-12f) {
    if (cosine > 0) return LerpUnclamped(a, b, t);
    // Crossing with an axis close to dirA would give almost zero, so up replaces right once dirA
    // lies near the x axis.
    towardsB = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right() : up());
  }
  float angle = std::acos(cosine) * t;
  // From (1, 0, 0) to (0, 1, 0) at t = 0.5 the angle is 45 degrees, giving about (0.71, 0.71, 0).
  return (dirA * std::cos(angle) + towardsB.normalized() * std::sin(angle)) * length;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  if (deltaTime <= 0) return current;
  // Same damped spring as Mathf::SmoothDamp, with the speed limit on the whole vector.
  smoothTime = std::max(1e-4f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x): at x = 1 it gives 1 / 2.715, about 0.368.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Capping the gap caps the pull: a maxSpeed of 10 with a smoothTime of 0.5 lets the spring see
  // at most 5 units.
  Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  Vector3 clampedTarget = current - change;
  Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector3 output = clampedTarget + (change + temp) * decay;
  // A positive product means the step went past the real target. Stopping there with zero velocity
  // keeps the next call from swinging on.
  if (Dot(target - current, output - target) > 0) {
    currentVelocity = zero();
    return target;
  }
  return output;
}

}  // namespace engine
