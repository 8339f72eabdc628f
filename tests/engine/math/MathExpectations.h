/*
 * Gives the math tests readable failure messages and tolerant comparisons. The stream operators
 * sit in the engine namespace, where argument-dependent lookup finds them when GoogleTest prints a
 * value, and the comparison helpers use them to build their failure text.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
  return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// The limit is inclusive and applies to the distance as a whole, not to each component. A NaN
// distance fails, since the comparison is then false.
inline testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  if (Vector3::Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << actual << " is not within " << tolerance << " of " << expected;
}

inline testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-5f) {
  if (Vector2::Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation, allowing for q and -q, within about 0.02 degrees (the quaternions' distance is
// about half the angle between them, in radians).
inline testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected) {
  // A negative dot product means the two lie on opposite halves of the sphere, so expected is
  // negated before measuring.
  float sign = Quaternion::Dot(actual, expected) < 0 ? -1.0f : 1.0f;
  float sqrDistance = 0;
  for (int i = 0; i < 4; ++i) {
    float d = actual[i] - sign * expected[i];
    sqrDistance += d * d;
  }
  if (sqrDistance < 2e-4f * 2e-4f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " does not rotate like " << expected;
}

}  // namespace engine
