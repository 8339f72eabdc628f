/*
 * Builds and applies 4x4 transforms stored column by column, with vectors multiplied on the right,
 * so in A * B the transform B acts first. The translate, rotate, scale and look-at builders all go
 * through TRS, while the projections fill their elements directly. Builders that set only some
 * elements rely on a new Matrix4x4 being all zero.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>
#include <utility>

#include "engine/core/Mathf.h"

namespace engine {

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 result;
  for (int i = 0; i < 4; ++i) result(i, i) = 1;
  return result;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 result;
  // Each axis is scaled before it is rotated, so the matrix scales, then rotates, then translates.
  // With position (5, 0, 0), no rotation and scale 2, the point (1, 0, 0) lands on (7, 0, 0).
  Vector3 axes[3] = {rotation * Vector3{scale.x, 0, 0}, rotation * Vector3{0, scale.y, 0},
                     rotation * Vector3{0, 0, scale.z}};
  for (int col = 0; col < 3; ++col) result.SetColumn(col, Vector4{axes[col], 0});
  result.SetColumn(3, Vector4{position, 1});
  return result;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
  return TRS(offset, Quaternion::identity(), Vector3::one());
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
  return TRS(Vector3::zero(), rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
  return TRS(Vector3::zero(), Quaternion::identity(), scale);
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  // The cotangent of half the vertical angle: 90 degrees gives a focal of 1.
  float focal = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 result;
  result(0, 0) = focal / aspect;
  result(1, 1) = focal;
  // After the divide by w, z = -zNear maps to -1 and z = -zFar to 1, so zNear and zFar must
  // differ.
  result(2, 2) = (zFar + zNear) / (zNear - zFar);
  result(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  // Makes w equal to -z, so points farther down the negative z axis shrink more.
  result(3, 2) = -1;
  return result;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 result = identity();
  // Each axis of the box maps to [-1, 1]: left 0 and right 10 give a factor of 0.2 and an offset
  // of -1. Opposite bounds must differ.
  result(0, 0) = 2.0f / (right - left);
  result(1, 1) = 2.0f / (top - bottom);
  result(2, 2) = -2.0f / (zFar - zNear);
  result(0, 3) = -(right + left) / (right - left);
  result(1, 3) = -(top + bottom) / (top - bottom);
  result(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return result;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // The result takes local space to the world with its origin at `from`; a view matrix goes the
  // other way.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
      result(row, col) = sum;
    }
  }
  return result;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  Vector4 result;
  for (int row = 0; row < 4; ++row) result[row] = Vector4::Dot(GetRow(row), v);
  return result;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 h = *this * Vector4{p, 1};
  // A projection needs this divide; for a TRS matrix h.w is 1 and it changes nothing.
  return Vector3{h.x, h.y, h.z} / h.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  // Ignores the bottom row, so it matches MultiplyPoint only when that row is 0, 0, 0, 1.
  return MultiplyVector(p) + GetPosition();
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // With w = 0 the translation column drops out, so directions turn and scale but do not move.
  Vector4 h = *this * Vector4{v, 0};
  return {h.x, h.y, h.z};
}

Vector4 Matrix4x4::GetColumn(int col) const {
  return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
  return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, Vector4 v) {
  for (int row = 0; row < 4; ++row) (*this)(row, col) = v[row];
}

void Matrix4x4::SetRow(int row, Vector4 v) {
  for (int col = 0; col < 4; ++col) (*this)(row, col) = v[col];
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan elimination with partial pivoting, in double so that scaled or far-off
  // transforms keep their precision.
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      a[row][col] = (*this)(row, col);
      // The right half starts as the identity; the steps that reduce the left half to the identity
      // turn it into the inverse.
      a[row][col + 4] = row == col ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 4; ++row) {
      // The largest remaining element becomes the divisor, which limits rounding error and avoids
      // a zero when a lower row has something better.
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    }
    // No usable pivot means there is no inverse, and the zero matrix reports that. Scale({1, 0,
    // 1}) ends here at its second column.
    if (std::fabs(a[pivot][col]) < 1e-30) return zero();
    std::swap(a[col], a[pivot]);
    double scale = 1.0 / a[col][col];
    for (double& element : a[col]) element *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      // Copied first, because the loop overwrites a[row][col] on its way along the row.
      double factor = a[row][col];
      for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[col][k];
    }
  }
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) result(row, col) = static_cast<float>(a[row][col + 4]);
  }
  return result;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) result(col, row) = (*this)(row, col);
  }
  return result;
}

float Matrix4x4::determinant() const {
  // Laplace expansion along the first row over 3x3 minors.
  auto minor3 = [this](int skipCol) {
    // The columns left after skipCol, in rising order: skipCol 1 gives 0, 2, 3. The signs below
    // depend on that order.
    int c[3];
    for (int i = 0, n = 0; i < 4; ++i) {
      if (i != skipCol) c[n++] = i;
    }
    const Matrix4x4& a = *this;
    return a(1, c[0]) * (a(2, c[1]) * a(3, c[2]) - a(2, c[2]) * a(3, c[1])) -
           a(1, c[1]) * (a(2, c[0]) * a(3, c[2]) - a(2, c[2]) * a(3, c[0])) +
           a(1, c[2]) * (a(2, c[0]) * a(3, c[1]) - a(2, c[1]) * a(3, c[0]));
  };
  float det = 0;
  for (int col = 0; col < 4; ++col) {
    float term = (*this)(0, col) * minor3(col);
    // Cofactor signs alternate along the row: plus, minus, plus, minus.
    det += col % 2 == 0 ? term : -term;
  }
  return det;
}

}  // namespace engine
