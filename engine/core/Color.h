#pragma once

namespace engine {

// Linear RGBA, each channel nominally in [0, 1]; arithmetic does not clamp.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Tint: channel by channel.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  friend constexpr Color operator*(float s, Color c) { return c * s; }
  // Exact comparison.
  constexpr bool operator==(const Color&) const = default;

  // t is clamped to [0, 1].
  static Color Lerp(Color a, Color b, float t);
  static constexpr Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // The warm yellow of the taxi livery and signs, not pure (1, 1, 0).
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
