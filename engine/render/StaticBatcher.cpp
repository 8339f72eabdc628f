/*
 * Bakes the meshes of static renderers into world space and joins them into one mesh per material
 * and ground cell. Update() compares version counters and calls Rebuild() only when they differ.
 * Rebuild() starts from nothing, gathers the eligible renderers into groups through Append(), then
 * turns each group into a batch.
 */
#include "engine/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

struct Merged {
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<uint32_t> triangles;
  int sources = 0;
};

// Attributes the mesh lacks are padded with a zero normal, zero uv or white, so the arrays stay as
// long as the vertices.
void Append(Merged& into, const Mesh& mesh, const Matrix4x4& toWorld) {
  auto base = static_cast<uint32_t>(into.vertices.size());
  size_t n = mesh.vertices().size();
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale.
  Matrix4x4 normalMatrix = toWorld.inverse().transpose();
  for (size_t i = 0; i < n; ++i) {
    into.vertices.push_back(toWorld.MultiplyPoint3x4(mesh.vertices()[i]));
    into.normals.push_back(i < mesh.normals().size()
                               ? normalMatrix.MultiplyVector(mesh.normals()[i]).normalized()
                               : Vector3::zero());
    into.uv.push_back(i < mesh.uv().size() ? mesh.uv()[i] : Vector2::zero());
    into.colors.push_back(i < mesh.colors().size() ? mesh.colors()[i] : Color::white());
  }
  for (uint32_t index : mesh.triangles()) {
    // Indices shift past the vertices already merged: after a 24-vertex mesh, index 3 becomes 27.
    if (index < n) into.triangles.push_back(base + index);
  }
  ++into.sources;
}

}  // namespace

void StaticBatcher::Update() {
  // Without built_, a set version of 0 would match the initial builtVersion_ and skip the first
  // build.
  if (built_ && builtVersion_ == MeshRenderer::staticSetVersion()) return;
  Rebuild();
  builtVersion_ = MeshRenderer::staticSetVersion();
  built_ = true;
}

void StaticBatcher::Rebuild() {
  batches_.clear();
  covered_.clear();
  using Key = std::tuple<std::shared_ptr<Material>, int, int>;  // material, cell x, cell z
  std::map<Key, Merged> groups;
  for (MeshRenderer* renderer : MeshRenderer::all()) {
    if (!renderer->isStatic || !renderer->sharedMaterial()) continue;
    MeshFilter* filter = renderer->filter();
    if (!filter || !filter->mesh || filter->mesh->isDynamic()) continue;
    Matrix4x4 toWorld = renderer->transform().localToWorldMatrix();
    Vector3 centre = TransformBounds(filter->mesh->bounds(), toWorld).center;
    // Adding 0.5 centres cell 0 on the origin: with 100 m cells, x = 49 gives floor(0.99) = 0 and
    // x = 60 gives floor(1.1) = 1.
    Key key{renderer->sharedMaterial(), static_cast<int>(std::floor(centre.x / cellSize_ + 0.5f)),
            static_cast<int>(std::floor(centre.z / cellSize_ + 0.5f))};
    Append(groups[key], *filter->mesh, toWorld);
    covered_.insert(renderer);
  }
  for (auto& [key, merged] : groups) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(merged.vertices);
    mesh->SetNormals(merged.normals);
    mesh->SetUVs(merged.uv);
    mesh->SetColors(merged.colors);
    mesh->SetTriangles(merged.triangles);
    Bounds bounds = mesh->bounds();
    batches_.push_back({std::get<0>(key), std::move(mesh), bounds, merged.sources});
  }
}

}  // namespace engine
