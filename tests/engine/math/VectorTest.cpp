/*
 * Covers the vector types: products, lengths, angles, projections, blends and conversions.
 * Expected values are either exact, where the arithmetic allows it, or compared through Near.
 * Several rows fix what happens when a vector has no usable direction, and the damping test runs a
 * whole motion frame by frame to check its path as well as its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "tests/engine/math/MathExpectations.h"

namespace engine {
namespace {

TEST(Vector3Test, CrossFollowsTheLeftHandedBasis) {
  struct Case {
    Vector3 a, b, expected;
  };
  const Case cases[] = {
      {Vector3::up(), Vector3::forward(), Vector3::right()},
      {Vector3::forward(), Vector3::right(), Vector3::up()},
      {Vector3::right(), Vector3::up(), Vector3::forward()},
      {Vector3::forward(), Vector3::up(), Vector3::left()},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

TEST(Vector3Test, NormalizedGivesZeroForVectorsTooShortToHaveADirection) {
  EXPECT_TRUE(Near(Vector3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}));
  // The length is below the cutoff, so the result is zero instead of a direction made mostly of
  // rounding noise.
  EXPECT_EQ(Vector3(9e-6f, 0, 0).normalized(), Vector3::zero());
  Vector3 v{0, -2, 0};
  v.Normalize();
  EXPECT_EQ(v, Vector3::down());
}

TEST(Vector3Test, Angles) {
  struct Case {
    Vector3 from, to;
    float angle, signedAboutUp;
  };
  // Angle is unsigned, while SignedAngle takes its sign from the axis, here up: turning right is
  // positive. Opposite vectors have a zero cross product and count as +180, and a zero vector
  // gives 0 on both.
  const Case cases[] = {
      {Vector3::forward(), Vector3::right(), 90, 90},
      {Vector3::forward(), Vector3::left(), 90, -90},
      {Vector3::forward(), Vector3::back(), 180, 180},
      {Vector3::forward(), {1, 0, 1}, 45, 45},
      {Vector3::forward(), Vector3::forward() * 5, 0, 0},
      {Vector3::zero(), Vector3::up(), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from << " -> " << c.to;
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, Vector3::up()), c.signedAboutUp, 1e-3f)
        << c.from << " -> " << c.to;
  }
}

TEST(Vector3Test, ProjectionsAndReflection) {
  Vector3 v{1, 2, 3};
  // The length of the target vector cancels out: 10 / 25 * 5 = 2, the same as with a unit vector.
  EXPECT_TRUE(Near(Vector3::Project(v, Vector3::up() * 5), {0, 2, 0}));
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up()), {1, 0, 3}));
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
}

TEST(Vector3Test, StepsAndBlends) {
  Vector3 a{0, 0, 0}, b{10, 0, 0};
  EXPECT_EQ(Vector3::MoveTowards(a, b, 4), Vector3(4, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards(a, b, 40), b);
  EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(15, 0, 0));
  // The length is 5, so a limit of 2.5 halves each component and keeps the direction.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 6), Vector3(0, 3, 4));
  EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
  EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, 0, -1}), Vector3(3, 5, -1));
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 0, -1}), Vector3(2, 0, -3));
}

TEST(Vector3Test, SlerpSweepsTheArcAndBlendsLength) {
  float h = std::sqrt(0.5f);
  // Direction and length blend separately: halfway between right and forward is (h, 0, h), and
  // halfway between lengths 2 and 4 is 3. A straight blend would give (1, 0, 2).
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right() * 2, Vector3::forward() * 4, 0.5f),
                   Vector3{h, 0, h} * 3));
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward(), 7), Vector3::forward()));
  // Opposite directions: any half-way direction will do, but it must be a quarter turn away.
  Vector3 halfway = Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f);
  EXPECT_NEAR(halfway.magnitude(), 1, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(halfway, Vector3::right()), 0, 1e-5f);
}

TEST(Vector3Test, SmoothDampSettlesOnTargetWithoutOvershoot) {
  // Velocity starts at zero and is updated by each SmoothDamp call, so it has to outlive the loop
  // body.
  Vector3 position{0, 0, 0}, velocity, target{10, 0, -5};
  float closest = Vector3::Distance(position, target);
  for (int frame = 0; frame < 600; ++frame) {
    position = Vector3::SmoothDamp(position, target, velocity, 0.3f, 1000, 1.0f / 60);
    float distance = Vector3::Distance(position, target);
    ASSERT_LE(distance, closest + 1e-5f) << "frame " << frame;
    // The motion starts at the origin, so the target vector is also the direction of travel, and a
    // positive dot product means the position has gone past it.
    ASSERT_LE(Vector3::Dot(position - target, target), 1e-4f) << "overshot in frame " << frame;
    closest = distance;
  }
  EXPECT_TRUE(Near(position, target, 1e-3f));
}

TEST(Vector2Test, AnglesAndPerpendicular) {
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::down()), -90, 1e-4f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right(), {-1, 0}), 180, 1e-4f);
  // A zero vector has no direction, so the angle is defined as 0.
  EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0);
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
  EXPECT_EQ(Vector2(5e-6f, 0).normalized(), Vector2::zero());
  EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 3), {0, 3}));
}

TEST(Vector3Test, IndexAndConversions) {
  Vector3 v{1, 2, 3};
  // Indexing returns a reference, so this replaces z and the sum below becomes 1 + 2 + 7.
  v[2] = 7;
  EXPECT_EQ(v[0] + v[1] + v[2], 10);
  // Widening a Vector2 sets z to 0, and the cast back drops z.
  EXPECT_EQ(Vector3(Vector2{4, 5}), Vector3(4, 5, 0));
  EXPECT_EQ(static_cast<Vector2>(v), Vector2(1, 2));
}

}  // namespace
}  // namespace engine
