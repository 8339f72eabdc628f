/*
 * Measures, normalises and blends four-float vectors; w counts towards the length like the other
 * three components.
 */
#include "engine/core/Vector4.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float Vector4::magnitude() const {
  return std::sqrt(sqrMagnitude());
}

Vector4 Vector4::normalized() const {
  float length = magnitude();
  return length > 1e-5f ? *this / length : zero();
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

}  // namespace engine
