#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A static triangle mesh (the city's roads and buildings). It never moves with a body: below a
// Rigidbody it stays a static object of its own.
class MeshCollider : public Collider {
  TAXI_COMPONENT(MeshCollider)

 public:
  // Object-local vertices, m, and three vertex indices per triangle. Scene data may list them
  // (tests); generators call SetMesh.
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  void SetMesh(std::vector<Vector3> meshVertices, std::vector<int> triangleIndices);
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

  void Reflect(Reflector& r) override;
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  bool joinsCompound() const override { return false; }
};

}  // namespace engine
