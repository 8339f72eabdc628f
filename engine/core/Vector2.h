#pragma once

namespace engine {

// A 2D point or direction: screen and UI positions, ground-plane offsets, stick input.
struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use Distance or sqrMagnitude for tolerances.
  constexpr bool operator==(const Vector2&) const = default;

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Unit vector in the same direction; the zero vector when too short to have one (< 1e-5).
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // Steps from current towards target by at most maxDistanceDelta, never overshooting.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Unsigned angle between two directions in degrees, 0..180; 0 if either is zero.
  static float Angle(Vector2 from, Vector2 to);
  // Angle in degrees, positive when the turn from `from` to `to` is anticlockwise (x towards y).
  static float SignedAngle(Vector2 from, Vector2 to);
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b);
  static Vector2 Max(Vector2 a, Vector2 b);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // The vector turned 90 degrees anticlockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // Mirrors inDirection off a line with the given unit normal.
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }
};

}  // namespace engine
