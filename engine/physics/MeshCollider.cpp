/*
 * Turns a vertex list and an index list into a Bullet triangle shape with a search tree. Scene
 * data or SetMesh fills the lists; CreateShape scales the corners, drops triangles with bad
 * indices and hands the mesh to a shape that owns it. With no triangle left it returns null, and
 * the physics world then builds no object for the collider.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Reflector.h"

namespace engine {
namespace {

// Bullet's mesh shape only points at its triangles; this keeps them alive with it.
struct TriangleStorage {
  explicit TriangleStorage(std::unique_ptr<btTriangleMesh> m) : mesh(std::move(m)) {}
  std::unique_ptr<btTriangleMesh> mesh;
};

// The storage base is listed first because bases are constructed in that order and destroyed in
// reverse: the mesh has to exist when Bullet's constructor builds the tree from it.
class OwningMeshShape : private TriangleStorage, public btBvhTriangleMeshShape {
 public:
  explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> m)
      : TriangleStorage(std::move(m)), btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

TAXI_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::SetMesh(std::vector<Vector3> meshVertices, std::vector<int> triangleIndices) {
  vertices = std::move(meshVertices);
  triangles = std::move(triangleIndices);
  MarkShapeChanged();
}

void MeshCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("vertices", vertices);
  r.Field("triangles", triangles);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vector3 scale) const {
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  const int count = static_cast<int>(vertices.size());
  int skipped = 0;
  // One or two indices left over at the end are ignored: with 7 indices, i takes the values 0 and
  // 3.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ++skipped;
      continue;
    }
    auto corner = [&](int index) {
      Vector3 v = Vector3::Scale(vertices[index], scale);
      return btVector3(v.x, v.y, v.z);
    };
    mesh->addTriangle(corner(a), corner(b), corner(c), false);
  }
  if (skipped > 0) {
    Log::Warning(gameObject().path() + ": MeshCollider: " + std::to_string(skipped) +
                 " triangles with indices outside the vertex list were left out");
  }
  // Bullet cannot build a tree over nothing.
  if (mesh->getNumTriangles() == 0) return nullptr;
  return std::make_unique<OwningMeshShape>(std::move(mesh));
}

}  // namespace engine
