/*
 * Checks transform arithmetic: world and local poses across parenting, conversions between spaces,
 * rotation and look-at, and the refusal of parent cycles. Two objects start as separate roots and
 * each test links or poses them as needed. Results are compared by distance, since rotations leave
 * small rounding errors.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class TransformTest : public ::testing::Test {
 protected:
  // Must stay first: the two references below are initialised from objects it creates.
  World world;
  Transform& parent = world.CreateObject("parent")->transform();
  Transform& child = world.CreateObject("child")->transform();
};

TEST_F(TransformTest, ParentingKeepsOrDropsTheWorldPose) {
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(Quaternion::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  child.SetPosition({10, 0, 5});

  child.SetParent(&parent, true);
  ExpectNear(child.position(), {10, 0, 5});
  // The world offset is (0, 0, 5). Undoing the 90 degree turn gives (-5, 0, 0), and dividing by
  // the scale of 2 gives -2.5.
  ExpectNear(child.localPosition(), {-2.5f, 0, 0});
  ExpectNear(child.lossyScale(), {1, 1, 1});

  // With false the local values are kept, so detaching moves the child in the world, and attaching
  // it again the same way brings back the old world position.
  child.SetParent(nullptr, false);
  child.SetParent(&parent, false);
  ExpectNear(child.localPosition(), {-2.5f, 0, 0});
  ExpectNear(child.position(), {10, 0, 5});
  EXPECT_EQ(parent.childCount(), 1);
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
  parent.SetPosition({1, 2, 3});
  // Turning on three axes with unequal scale makes the order of scaling and rotating matter, so a
  // swapped step would show.
  parent.SetRotation(Quaternion::Euler(30, 45, 10));
  parent.SetLocalScale({1, 2, 3});
  Vector3 p{0.5f, -1, 4};
  ExpectNear(parent.InverseTransformPoint(parent.TransformPoint(p)), p);
  ExpectNear(parent.InverseTransformDirection(parent.TransformDirection(p)), p);
  ExpectNear(parent.InverseTransformVector(parent.TransformVector(p)), p);
  ExpectNear(parent.localToWorldMatrix().MultiplyPoint3x4(p), parent.TransformPoint(p));
}

TEST_F(TransformTest, AxesRotateAndLookAt) {
  parent.SetRotation(Quaternion::Euler(0, 90, 0));
  ExpectNear(parent.forward(), {1, 0, 0});
  ExpectNear(parent.right(), {0, 0, -1});
  ExpectNear(parent.up(), {0, 1, 0});

  parent.Rotate({0, -90, 0});
  ExpectNear(parent.forward(), {0, 0, 1});
  // A quarter turn about the world X axis takes forward from +Z to -Y.
  parent.Rotate(Vector3::right(), 90, Space::World);
  ExpectNear(parent.forward(), {0, -1, 0});

  parent.SetPosition({0, 0, 0});
  parent.LookAt(Vector3{0, 0, -10});
  ExpectNear(parent.forward(), {0, 0, -1});
}

TEST_F(TransformTest, ParentCannotBecomeItsOwnDescendant) {
  child.SetParent(&parent);
  // This would close a loop, so the call leaves both links as they were.
  parent.SetParent(&child);
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(child.parent(), &parent);
}

}  // namespace
