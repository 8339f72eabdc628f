#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Vector2.h"

namespace engine {

// A point or direction in the game world: x right, y up, z forward (left-handed), metres.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  // Below this length a vector has no usable direction.
  static constexpr float kNormalizeEpsilon = 1e-5f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Ground-plane and screen code hands over 2D values; z becomes 0.
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y) {}
  constexpr explicit operator Vector2() const { return {x, y}; }

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use Distance or sqrMagnitude for tolerances.
  constexpr bool operator==(const Vector3&) const = default;

  // Small and called everywhere every frame, so defined here to be inlined.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit vector in the same direction; the zero vector when too short to have one.
  Vector3 normalized() const {
    const float length = magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero();
  }
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Steps from current towards target by at most maxDistanceDelta, never overshooting.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Mirrors inDirection off a surface with the given unit normal.
  static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
  // Unsigned angle between two directions in degrees, 0..180; 0 if either is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle in degrees, positive for a clockwise turn seen from the tip of axis (left-hand rule):
  // forward to right about up is +90.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Turns direction and blends length, so the result sweeps an arc rather than a chord.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  // Mathf::SmoothDamp for points (camera follow); maxSpeed limits the whole vector, in units/s.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
};

}  // namespace engine
