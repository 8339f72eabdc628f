/*
 * Defines a plain four-float value type with component-wise arithmetic, mostly constexpr. The
 * compound operators and Normalize are written through the value-returning ones, so each formula
 * stands in one place.
 */
#pragma once

#include "engine/core/Vector3.h"

namespace engine {

// Four floats: homogeneous points (w = 1) and directions (w = 0), shader parameters.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // The caller states w, as it decides whether a translation in a matrix affects the result.
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
  constexpr explicit operator Vector3() const { return {x, y, z}; }

  // Indexes 0 to 2 pick x, y and z; any other value reaches w.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  friend constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
  constexpr Vector4& operator+=(Vector4 o) { return *this = *this + o; }
  constexpr Vector4& operator-=(Vector4 o) { return *this = *this - o; }
  constexpr Vector4& operator*=(float s) { return *this = *this * s; }
  constexpr Vector4& operator/=(float s) { return *this = *this / s; }
  // Exact comparison.
  constexpr bool operator==(const Vector4&) const = default;

  float magnitude() const;
  // Includes w, so a point with w = 1 measures longer than its x, y and z alone.
  constexpr float sqrMagnitude() const { return Dot(*this, *this); }
  // Unit vector in the same direction; the zero vector when too short to have one (< 1e-5).
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t);
  // Leaves t unclamped: t = 2 lands as far beyond b as b is from a.
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }
};

}  // namespace engine
