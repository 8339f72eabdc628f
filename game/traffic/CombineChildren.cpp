/*
 * Gathers the visible meshes below this object, groups them by material and bakes each group into
 * one mesh. Start expresses each source in this object's frame, hides its renderer and hands the
 * groups to Merge, which joins the vertex data and renumbers the triangles. A single group lands
 * on this object itself; several get a child each. The bake happens once, so sources moved
 * afterwards leave the merged mesh unchanged.
 */
#include "game/traffic/CombineChildren.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace taxi {

void CombineChildren::Reflect(engine::Reflector& r) {
  r.Field("generateTriangleStrips", generateTriangleStrips);
}

// Needs a non-null mesh in each instance, since it is dereferenced unchecked. An empty list gives
// a mesh without vertices.
std::shared_ptr<engine::Mesh> CombineChildren::Merge(const std::vector<Instance>& instances) {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector2> uv;
  std::vector<engine::Color> colors;
  std::vector<uint32_t> triangles;
  for (const Instance& instance : instances) {
    const engine::Mesh& mesh = *instance.mesh;
    // Indices of a source count from its own first vertex. If 24 vertices are already merged, its
    // index 0 becomes 24.
    const auto base = static_cast<uint32_t>(vertices.size());
    const int count = mesh.vertexCount();
    for (const engine::Vector3& v : mesh.vertices()) {
      vertices.push_back(instance.transform.MultiplyPoint3x4(v));
    }
    // Every merged vertex needs each channel; a mesh without one fills in the neutral value.
    const bool hasNormals = static_cast<int>(mesh.normals().size()) == count;
    const bool hasUv = static_cast<int>(mesh.uv().size()) == count;
    const bool hasColors = static_cast<int>(mesh.colors().size()) == count;
    for (int i = 0; i < count; ++i) {
      // Scale in the matrix changes a normal's length, so it is brought back to one.
      normals.push_back(hasNormals
                            ? instance.transform.MultiplyVector(mesh.normals()[i]).normalized()
                            : engine::Vector3::up());
      uv.push_back(hasUv ? mesh.uv()[i] : engine::Vector2{});
      colors.push_back(hasColors ? mesh.colors()[i] : engine::Color::white());
    }
    // A mirroring matrix turns the triangles over; swapping two corners keeps them facing out.
    const bool mirrored = instance.transform.determinant() < 0;
    const auto& source = mesh.triangles();
    // The bound stops before an incomplete last triple, so leftover indices are dropped.
    for (size_t t = 0; t + 2 < source.size(); t += 3) {
      triangles.push_back(base + source[t]);
      // With base 100, corners 0, 1, 2 become 100, 101, 102, or 100, 102, 101 when mirrored.
      triangles.push_back(base + source[mirrored ? t + 2 : t + 1]);
      triangles.push_back(base + source[mirrored ? t + 1 : t + 2]);
    }
  }
  auto merged = std::make_shared<engine::Mesh>();
  merged->SetVertices(vertices);
  merged->SetNormals(normals);
  merged->SetUVs(uv);
  merged->SetColors(colors);
  merged->SetTriangles(triangles);
  merged->RecalculateBounds();
  return merged;
}

void CombineChildren::Start() {
  const engine::Matrix4x4 toLocal = transform().worldToLocalMatrix();
  // Materials in the order first met, each with its instances.
  std::vector<std::pair<std::shared_ptr<engine::Material>, std::vector<Instance>>> byMaterial;
  for (engine::MeshFilter* filter : gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
    auto* renderer = filter->gameObject().GetComponent<engine::MeshRenderer>();
    // Renderers already switched off stay out of the merge, so hidden objects do not reappear in
    // it.
    if (!renderer || !renderer->enabled() || !filter->mesh) continue;
    const std::shared_ptr<engine::Material>& material = renderer->sharedMaterial();
    if (!material) continue;
    // Goes from the source's frame to world space and then into this object's, so the merged mesh
    // still follows this object.
    Instance instance{filter->mesh, toLocal * filter->transform().localToWorldMatrix()};
    // Materials match by pointer: two separate materials with equal settings form two groups.
    auto entry = byMaterial.begin();
    while (entry != byMaterial.end() && entry->first != material) ++entry;
    if (entry == byMaterial.end()) {
      byMaterial.push_back({material, {}});
      entry = byMaterial.end() - 1;
    }
    entry->second.push_back(std::move(instance));
    renderer->SetEnabled(false);
  }

  if (byMaterial.size() == 1) {
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    filter->mesh = Merge(byMaterial.front().second);
    renderer->SetSharedMaterial(byMaterial.front().first);
    // The gathering loop switches off this renderer if it was itself a source, so it has to be
    // turned on again.
    renderer->SetEnabled(true);
    return;
  }
  // Runs zero times when nothing was gathered, so no child is made then.
  for (const auto& [material, instances] : byMaterial) {
    // The vertices are in this object's frame, so the child must keep an identity local transform.
    engine::GameObject* combined = gameObject().world().CreateObject(kCombinedName, &transform());
    auto* filter = combined->AddComponent<engine::MeshFilter>();
    filter->mesh = Merge(instances);
    combined->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  }
}

TAXI_REGISTER_COMPONENT(CombineChildren);

}  // namespace taxi
