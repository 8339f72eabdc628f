#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

// Degrees wrapped into [0, 360). A tiny negative angle plus 360 rounds to 360 itself, and -0 is
// sent the same way so that saved scenes never show "-0".
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped <= 0) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

// The rotation whose matrix has the given orthonormal columns.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  // Divide by the largest of the four candidates for precision.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  }
  if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  }
  if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  }
  float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
  return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
}

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
  return Vector3::Cross(v, std::fabs(v.x) < 0.9f ? Vector3::right() : Vector3::up()).normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) *
         AngleAxis(z, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Elements of the rotation matrix Ry * Rx * Rz that isolate each angle.
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float cosPitch = std::sqrt(m02 * m02 + m22 * m22);
  float pitch = std::atan2(-m12, cosPitch);
  float yaw, roll;
  // Pointing nearly straight up or down, yaw and roll turn about the same axis; keep them apart
  // only while the matrix still tells them apart within float precision.
  if (cosPitch > 3e-4f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg),
          WrapDegrees(roll * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 unitAxis = axis.normalized();
  if (unitAxis == Vector3::zero()) return identity();
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  float cosHalf = Mathf::Clamp(q.w, -1.0f, 1.0f);
  degrees = 2.0f * std::acos(cosHalf) * Mathf::Rad2Deg;
  float s = std::sqrt(1.0f - cosHalf * cosHalf);
  axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = Vector3::Cross(upwards, f).normalized();
  if (r == Vector3::zero()) return FromToRotation(Vector3::forward(), f);
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float cosine = Vector3::Dot(a, b);
  if (cosine < -0.999999f) return AngleAxis(180.0f, AnyPerpendicular(a));
  // Half-way quaternion: (a x b, 1 + a.b) normalised is the rotation by the angle between them.
  Vector3 c = Vector3::Cross(a, b);
  return Quaternion{c.x, c.y, c.z, 1.0f + cosine}.normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float sqrLength = Dot(q, q);
  if (sqrLength < Mathf::Epsilon) return identity();
  return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float cosine = std::min(std::fabs(Dot(a, b)), 1.0f);
  return cosine > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(cosine) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosine = Dot(a, b);
  if (cosine < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float weightA = 1.0f - t;
  float weightB = t;
  // Nearly equal rotations: sin(theta) is too small to divide by, and lerp is exact enough.
  if (cosine < 0.9995f) {
    float theta = std::acos(cosine);
    float sinTheta = std::sin(theta);
    weightA = std::sin((1.0f - t) * theta) / sinTheta;
    weightB = std::sin(t * theta) / sinTheta;
  }
  return Quaternion{weightA * a.x + weightB * b.x, weightA * a.y + weightB * b.y,
                    weightA * a.z + weightB * b.z, weightA * a.w + weightB * b.w}
      .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  float weightA = 1.0f - t;
  float weightB = t * sign;
  return Quaternion{weightA * a.x + weightB * b.x, weightA * a.y + weightB * b.y,
                    weightA * a.z + weightB * b.z, weightA * a.w + weightB * b.w}
      .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::normalized() const {
  float length = std::sqrt(Dot(*this, *this));
  if (length < 1e-6f) return identity();
  return {x / length, y / length, z / length, w / length};
}

}  // namespace engine
