/*
 * Checks 4x4 matrices by their effect on points and directions as well as by their raw storage.
 * The fixture supplies one translate-rotate-scale matrix, which the tests compare with the same
 * steps done by quaternion and vector math, and with its own inverse. Projection and look-at
 * matrices are checked at points whose images are known.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Matrix4x4.h"
#include "tests/engine/math/MathExpectations.h"

namespace engine {
namespace {

// Stops at the first element that is off and names its storage index. Storage is column-major, so
// index 13 means row 1 of column 3.
testing::AssertionResult NearIdentity(const Matrix4x4& m) {
  Matrix4x4 id = Matrix4x4::identity();
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(m.m[i] - id.m[i]) > 1e-4f) {
      return testing::AssertionFailure() << "element " << i << " is " << m.m[i];
    }
  }
  return testing::AssertionSuccess();
}

class Matrix4x4Test : public testing::Test {
 protected:
  Vector3 position_{3, -2, 10};
  Quaternion rotation_ = Quaternion::Euler(20, 135, -40);
  Vector3 scale_{2, 0.5f, 3};
  // Built from the three members above, which must stay declared before it because members are
  // initialised in declaration order. The uneven scale and mixed rotation make a wrong order of
  // steps show up.
  Matrix4x4 trs_ = Matrix4x4::TRS(position_, rotation_, scale_);
};

TEST_F(Matrix4x4Test, StorageIsColumnMajor) {
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  // An element sits at row + 4 * column, so the translation in column 3 fills slots 12 to 14. The
  // call operator takes the row first.
  EXPECT_EQ(t.data()[12], 1);
  EXPECT_EQ(t.data()[13], 2);
  EXPECT_EQ(t.data()[14], 3);
  EXPECT_EQ(t(0, 3), 1);
  EXPECT_EQ(t(3, 0), 0);
  EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(t.GetRow(3), Vector4(0, 0, 0, 1));
  EXPECT_EQ(t.transpose().GetRow(3), Vector4(1, 2, 3, 1));
}

TEST_F(Matrix4x4Test, TrsScalesThenRotatesThenMoves) {
  Vector3 p{1, 2, 3};
  Vector3 expected = rotation_ * Vector3::Scale(p, scale_) + position_;
  EXPECT_TRUE(Near(trs_.MultiplyPoint(p), expected, 1e-4f));
  EXPECT_TRUE(Near(trs_.MultiplyPoint3x4(p), expected, 1e-4f));
  // Directions ignore the translation, so position_ is missing from the expected value.
  EXPECT_TRUE(Near(trs_.MultiplyVector(p), rotation_ * Vector3::Scale(p, scale_), 1e-4f));
  Matrix4x4 composed =
      Matrix4x4::Translate(position_) * Matrix4x4::Rotate(rotation_) * Matrix4x4::Scale(scale_);
  EXPECT_TRUE(Near(composed.MultiplyPoint(p), expected, 1e-4f));
}

TEST_F(Matrix4x4Test, InverseUndoesTrs) {
  EXPECT_TRUE(NearIdentity(trs_.inverse() * trs_));
  EXPECT_TRUE(NearIdentity(trs_ * trs_.inverse()));
  Vector3 p{-4, 7, 0.5f};
  EXPECT_TRUE(Near(trs_.inverse().MultiplyPoint(trs_.MultiplyPoint(p)), p, 1e-4f));
  // Rotation and translation leave the determinant alone, so it is the product of the scales: 2 *
  // 0.5 * 3 = 3.
  EXPECT_NEAR(trs_.determinant(), scale_.x * scale_.y * scale_.z, 1e-4f);
}

TEST_F(Matrix4x4Test, SingularMatrixInvertsToZero) {
  // Flattening y makes the determinant 0, and the result must be the zero matrix rather than
  // infinities.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
}

TEST_F(Matrix4x4Test, PerspectiveMapsTheFrustumOntoClipSpace) {
  Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 100);
  // The camera looks down -z; near maps to -1 and far to +1 after the divide.
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
  EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-4f));
  // At 90 degrees the top edge at distance d is at height d; the side edge at 2d (aspect 2).
  EXPECT_TRUE(Near(p.MultiplyPoint({20, 10, -10}), {1, 1, p.MultiplyPoint({0, 0, -10}).z}));
  EXPECT_TRUE(NearIdentity(p.inverse() * p));
}

TEST_F(Matrix4x4Test, OrthoMapsTheBoxOntoClipSpace) {
  Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 0.5f, 50);
  EXPECT_TRUE(Near(o.MultiplyPoint({-4, -3, -0.5f}), {-1, -1, -1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({4, 3, -50}), {1, 1, 1}));
}

TEST_F(Matrix4x4Test, LookAtFacesTheTarget) {
  Vector3 from{1, 5, -3}, to{4, 1, 9};
  Matrix4x4 m = Matrix4x4::LookAt(from, to);
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::zero()), from));
  // The matrix goes from local space to world space, with local forward aimed at the target: here
  // (3, -4, 12) / 13.
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), (to - from).normalized()));
}

}  // namespace
}  // namespace engine
