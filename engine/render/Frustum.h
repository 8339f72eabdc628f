#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/render/Bounds.h"

namespace engine {

// The six planes of a view-projection's clip volume, for rejecting boxes the camera cannot see.
class Frustum {
 public:
  explicit Frustum(const Matrix4x4& viewProjection);

  // False only when the box lies wholly outside one plane; boxes near a corner may pass.
  bool Intersects(const Bounds& box) const;

 private:
  struct Plane {
    Vector3 normal;  // points inside
    float offset = 0;
  };
  Plane planes_[6];
};

// The world-space box around a box in the space `toWorld` maps from.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& toWorld);

}  // namespace engine
