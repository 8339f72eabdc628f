#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

// A 4x4 transform, column-major as OpenGL expects: element (row r, column c) is m[c * 4 + r], so
// data() can go straight to glUniformMatrix4fv without transposing. Vectors are columns:
// (A * B) * p applies B first.
struct Matrix4x4 {
  float m[16] = {};

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m; }

  static Matrix4x4 zero() { return {}; }
  static Matrix4x4 identity();
  // Scales, then rotates, then moves: the local-to-parent matrix of a transform.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4x4 Translate(Vector3 offset);
  static Matrix4x4 Rotate(Quaternion rotation);
  static Matrix4x4 Scale(Vector3 scale);
  // OpenGL projection for a camera looking down -z (right-handed view space) into clip space
  // with z in [-w, w]. Our world is left-handed with the camera looking down +z, so the
  // renderer's view matrix must flip z (scale (1, 1, -1) after worldToLocal) before this.
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  // OpenGL orthographic projection, same view-space convention as Perspective.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Places an object at `from` facing `to` (a local-to-world matrix, not a view matrix).
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::up());

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  bool operator==(const Matrix4x4&) const = default;

  // Full projective transform of a point, divided by the resulting w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform of a point (bottom row ignored); faster, for non-projective matrices.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Transforms a direction: rotation and scale only, no translation.
  Vector3 MultiplyVector(Vector3 v) const;

  Vector4 GetColumn(int col) const;
  Vector4 GetRow(int row) const;
  void SetColumn(int col, Vector4 v);
  void SetRow(int row, Vector4 v);
  // The translation part (last column).
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // General inverse; the zero matrix when singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
};

}  // namespace engine
