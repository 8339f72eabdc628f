#pragma once

#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace engine {

// Scalar helpers for game code; angles in degrees unless a name says otherwise.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float (a denormal), 1.401298e-45.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static constexpr float Clamp(float v, float min, float max) {
    return v < min ? min : (v > max ? max : v);
  }
  static constexpr int Clamp(int v, int min, int max) {
    return v < min ? min : (v > max ? max : v);
  }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where v lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float v);
  // Steps from current towards target by at most maxDelta, never overshooting.
  static float MoveTowards(float current, float target, float maxDelta);
  // Wraps t into [0, length], also for negative t.
  static float Repeat(float t, float length);
  // Runs t back and forth between 0 and length.
  static float PingPong(float t, float length);
  // Shortest signed turn from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // Lerp that goes the short way round the circle; t is clamped.
  static float LerpAngle(float a, float b, float t);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Equal within a relative tolerance of 1e-6 (or a few denormals near zero).
  static bool Approximately(float a, float b);
  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }
  // Hermite ease between from and to; t is clamped.
  static float SmoothStep(float from, float to, float t);
  // Critically damped follow towards target that reaches it in about smoothTime seconds and
  // never overshoots; currentVelocity (units/s) carries over between calls. maxSpeed in units/s.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed = Infinity, float deltaTime = Time::deltaTime);
  // Round half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
  static float Round(float f);
  // The Int conversions saturate at the int range; NaN gives 0.
  static int RoundToInt(float f);
  static int FloorToInt(float f);
  static int CeilToInt(float f);

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  static float Abs(float f) { return std::fabs(f); }
  static constexpr int Abs(int i) { return i < 0 ? -i : i; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  // Trigonometry takes and returns radians, like the C library.
  static float Sqrt(float f) { return std::sqrt(f); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float f) { return std::exp(f); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
};

}  // namespace engine
