/*
 * Fixes the conventions of the quaternion class: the direction of turns, the order of Euler axes,
 * the order of products and the ranges of returned angles. Most tests rotate known vectors or
 * compare whole rotations, because q and -q turn vectors alike and different Euler triples can
 * describe the same rotation. Degenerate input such as zero axes, parallel or opposite directions
 * and vertical pitch has a defined result here that callers may lean on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "tests/engine/math/MathExpectations.h"

namespace engine {
namespace {

// Roll about z is applied first, then pitch about x, then yaw about y, all about fixed axes. Rows
// with a single angle settle the direction of each turn, and rows with two settle the order.
TEST(QuaternionTest, EulerTurnsFollowTheLeftHandRuleInZxyOrder) {
  struct Case {
    Vector3 euler, input, expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      {{0, -90, 0}, Vector3::forward(), Vector3::left()},
      // Pitch before yaw: x takes up to forward, then y takes forward to right.
      {{90, 90, 0}, Vector3::up(), Vector3::right()},
      // Roll before yaw: z takes right to up, which the yaw leaves alone.
      {{0, 90, 90}, Vector3::right(), Vector3::up()},
      // Roll before pitch: z takes right to up, then x takes up to forward.
      {{90, 0, 90}, Vector3::right(), Vector3::forward()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << "Euler" << c.euler;
  }
}

TEST(QuaternionTest, EulerAnglesComeBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -10, -30}, {350, 350, 330}},
      {{0, 0, 0}, {0, 0, 0}},
      {{80, 200, 10}, {80, 200, 10}},
      {{0, 720 + 45, 0}, {0, 45, 0}},
      // Pitch past vertical is expressed the other way round.
      {{100, 0, 0}, {80, 180, 180}},
  };
  for (const Case& c : cases) {
    Vector3 out = Quaternion::Euler(c.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // Comparing through DeltaAngle lets a result just under 360 match an expected 0.
      EXPECT_NEAR(Mathf::DeltaAngle(out[i], c.out[i]), 0, 1e-2f)
          << "Euler" << c.in << " -> " << out;
    }
  }
}

TEST(QuaternionTest, EulerAnglesRebuildTheSameRotation) {
  // The pitch steps land exactly on -90 and 90, so the sweep includes the vertical poses where yaw
  // and roll merge.
  for (float x = -180; x <= 180; x += 22.5f) {
    for (float y = -170; y <= 370; y += 45) {
      for (float z = -90; z <= 180; z += 30) {
        Quaternion q = Quaternion::Euler(x, y, z);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
          ASSERT_GE(e[i], 0) << Vector3(x, y, z);
          // The range is half open: a tiny negative angle must not come back as 360 itself.
          ASSERT_LT(e[i], 360) << Vector3(x, y, z);
        }
        // Rotations are compared instead of angles, since a pitch of 100 rightly returns as (80,
        // 180, 180).
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q)) << Vector3(x, y, z) << " -> " << e;
      }
    }
  }
}

// At a vertical pitch, yaw and roll turn about the same line, so only their combination can be
// recovered. Looking straight down with yaw 30 and roll 20 equals yaw 10 alone, and looking
// straight up equals yaw 50. Roll is reported as exactly 0.
TEST(QuaternionTest, StraightUpOrDownFoldsRollIntoYaw) {
  for (float pitch : {90.0f, -90.0f}) {
    Quaternion q = Quaternion::Euler(pitch, 30, 20);
    Vector3 e = q.eulerAngles();
    EXPECT_EQ(e.z, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << e;
  }
}

TEST(QuaternionTest, ProductRotatesByTheRightOperandFirst) {
  Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
  Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
  // Pitch takes forward to down, which the yaw about up leaves alone. In the next line the yaw
  // comes first and takes forward to right, which the pitch about right leaves alone.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward(), Vector3::down()));
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward(), Vector3::right()));
  EXPECT_TRUE(Near(yaw * (pitch * Vector3::forward()), (yaw * pitch) * Vector3::forward()));
}

TEST(QuaternionTest, InverseUndoes) {
  Quaternion q = Quaternion::Euler(30, -70, 110);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  Vector3 v{1, 2, 3};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
}

TEST(QuaternionTest, LookRotation) {
  struct Case {
    Vector3 forward, up;
  };
  const Case cases[] = {
      {Vector3::right(), Vector3::up()}, {{1, 1, 0}, Vector3::up()},
      {Vector3::back(), Vector3::up()},  {{0.3f, -0.2f, 0.9f}, {0.1f, 1, 0}},
      {Vector3::up(), Vector3::up()},  // parallel: no usable up
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized())) << c.forward;
    Vector3 top = q * Vector3::up();
    // With forward parallel to up the cross product is zero and the roll is arbitrary, so only the
    // forward direction is checked.
    if (Vector3::Cross(c.forward, c.up) != Vector3::zero()) {
      // The top leans towards the requested up, in the plane of forward and up.
      EXPECT_GT(Vector3::Dot(top, c.up), 0) << c.forward;
      EXPECT_NEAR(Vector3::Dot(top, Vector3::Cross(c.forward, c.up)), 0, 1e-5f) << c.forward;
    }
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity());
  // A zero vector gives no direction to look in, so the result falls back to identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(QuaternionTest, FromToRotation) {
  struct Case {
    Vector3 from, to;
  };
  const Case cases[] = {
      {Vector3::forward(), Vector3::right()},
      {Vector3::up(), Vector3::down()},
      {Vector3::right(), Vector3::left()},
      {{1, 2, 3}, {1, 2, 3}},
      {{1, 2, 3}, {-3, 0.5f, 2}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
    // Adding a twist about the target direction would still pass the check above, but would make
    // the angle larger. Matching the angle between the vectors proves the shortest turn. For
    // opposite vectors the axis may be any perpendicular one.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 0.05f);
  }
}

TEST(QuaternionTest, SlerpEndpointsMidpointAndShorterArc) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
  EXPECT_TRUE(
      SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up())));
  // Slerp clamps t, so 3 acts like 1, while SlerpUnclamped with t = 2 carries on to 180 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3), b));
  EXPECT_TRUE(
      SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(180, Vector3::up())));
  // The same rotation as b with the opposite sign, so its dot product with a is negative. Without
  // a sign flip the blend would take the long way round and reach -135 degrees at the middle
  // instead of 45.
  Quaternion negatedB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(
      SameRotation(Quaternion::Slerp(a, negatedB, 0.5f), Quaternion::AngleAxis(45, Vector3::up())));
  EXPECT_TRUE(
      SameRotation(Quaternion::Lerp(a, negatedB, 0.5f), Quaternion::AngleAxis(45, Vector3::up())));
  // Nearly equal rotations take the linear path without dividing by a vanishing sine.
  Quaternion c = Quaternion::AngleAxis(0.01f, Vector3::up());
  EXPECT_TRUE(
      SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::AngleAxis(0.005f, Vector3::up())));
}

TEST(QuaternionTest, AnglesAndRotateTowards) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::right());
  EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3f);
  EXPECT_EQ(Quaternion::Angle(b, Quaternion{-b.x, -b.y, -b.z, -b.w}), 0);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-3f);
  // The allowed step of 120 exceeds the 90-degree gap, so the target is returned instead of
  // overshooting.
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 120), b);

  float degrees;
  Vector3 axis;
  // The axis goes in with length sqrt(2) and must come back as a unit vector.
  Quaternion::AngleAxis(70, {1, 1, 0}).ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 70, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.normalized()));
  Quaternion::identity().ToAngleAxis(degrees, axis);
  EXPECT_EQ(degrees, 0);
  // No turn means no axis, so a fixed one is returned for callers that use it without looking at
  // the angle.
  EXPECT_EQ(axis, Vector3::right());
}

TEST(QuaternionTest, EqualityAllowsRoundingButNotANegatedQuaternion) {
  Quaternion q = Quaternion::Euler(10, 20, 30);
  // A thousandth of a degree moves the components by less than 1e-5 and still counts as equal,
  // while a whole degree moves them by nearly 0.01 and does not.
  EXPECT_EQ(Quaternion::Euler(10, 20, 30.001f), q);
  EXPECT_NE(Quaternion::Euler(10, 20, 31), q);
  // Equality compares components, unlike SameRotation, so the negated quaternion differs although
  // it turns vectors identically.
  EXPECT_NE((Quaternion{-q.x, -q.y, -q.z, -q.w}), q);
  EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity());
  EXPECT_EQ((Quaternion{0, 0, 0, 0}).normalized(), Quaternion::identity());
}

}  // namespace
}  // namespace engine
