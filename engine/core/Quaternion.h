#pragma once

#include "engine/core/Vector3.h"

namespace engine {

// A rotation as a unit quaternion. Rotations follow the left-hand rule: a positive angle turns
// clockwise when seen from the tip of the axis, so AngleAxis(90, up) turns forward into right.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // (a * b) rotates by b first, then by a.
  constexpr Quaternion operator*(Quaternion b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
  constexpr Vector3 operator*(Vector3 v) const {
    // v + 2w(q x v) + 2q x (q x v), with q the vector part.
    const Vector3 q{x, y, z};
    const Vector3 t = 2.0f * Vector3::Cross(q, v);
    return v + w * t + Vector3::Cross(q, t);
  }
  // True when both describe nearly the same rotation (dot above 1 - 1e-6). A quaternion and its
  // negation compare unequal, although they rotate alike.
  bool operator==(const Quaternion& o) const { return Dot(*this, o) > 1.0f - 1e-6f; }

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  // Degrees; applied about z (roll), then x (pitch), then y (yaw):
  // Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles of this rotation in degrees, each in [0, 360). Near straight up or down
  // the roll is folded into the yaw and z comes back as 0.
  Vector3 eulerAngles() const;

  // Identity for a zero axis.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Angle in degrees (0..360) and unit axis; the axis is right() for the identity.
  void ToAngleAxis(float& degrees, Vector3& axis) const;
  // Turns forward() onto `forward` with the top as close to `upwards` as possible. Identity for a
  // zero forward; when forward is parallel to upwards the shortest turn from forward() is used.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
  // The shortest rotation taking direction `from` onto direction `to`.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees (0..180) of the rotation taking a onto b.
  static float Angle(Quaternion a, Quaternion b);
  // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Component blend along the shorter arc, normalised; cheaper than Slerp, uneven speed.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from towards to by at most maxDegreesDelta, never overshooting.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  // Unit length; the identity when too short to have a direction.
  Quaternion normalized() const;
  void Normalize() { *this = normalized(); }
};

}  // namespace engine
