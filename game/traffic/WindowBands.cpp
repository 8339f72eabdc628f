#include "game/traffic/WindowBands.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace taxi {

void WindowBands::Reflect(engine::Reflector& r) {
  r.Field("floors", floors);
  r.Field("floorHeight", floorHeight);
  r.Field("size", size);
  r.Field("color", color);
  r.Field("bandHeight", bandHeight);
  r.Field("bandCentre", bandCentre);
  r.Field("endInset", endInset);
  r.Field("standOff", standOff);
}

std::shared_ptr<engine::Mesh> WindowBands::BuildMesh() const {
  std::vector<engine::Vector3> vertices, normals;
  std::vector<engine::Vector2> uv;
  std::vector<uint32_t> triangles;
  struct Face {
    engine::Vector3 outward;
    float length;  // m along the wall
  };
  const Face faces[4] = {{engine::Vector3::left(), size.z - 2 * endInset},
                         {engine::Vector3::right(), size.z - 2 * endInset},
                         {engine::Vector3::back(), size.x - 2 * endInset},
                         {engine::Vector3::forward(), size.x - 2 * endInset}};
  const float halfHeight = bandHeight / 2;
  for (int floor = 0; floor < floors; ++floor) {
    const float y = (floor + bandCentre) * floorHeight - size.y / 2;
    for (const Face& face : faces) {
      // To the right of someone outside looking at the wall.
      const engine::Vector3 along = engine::Vector3::Cross(face.outward, engine::Vector3::up());
      const engine::Vector3 centre = engine::Vector3::Scale(face.outward, size / 2) +
                                     face.outward * standOff + engine::Vector3{0, y, 0};
      const float halfLength = face.length / 2;
      const auto base = static_cast<uint32_t>(vertices.size());
      // Bottom left, top left, top right, bottom right: clockwise seen from outside.
      for (auto [u, v] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
        vertices.push_back(centre + along * (u * halfLength) +
                           engine::Vector3::up() * (v * halfHeight));
        normals.push_back(face.outward);
        uv.push_back({u < 0 ? 0.0f : 1.0f, v < 0 ? 0.0f : 1.0f});
      }
      for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(base + corner);
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetUVs(uv);
  mesh->SetColors(std::vector<engine::Color>(vertices.size(), engine::Color::white()));
  mesh->SetTriangles(triangles);
  return mesh;
}

void WindowBands::Awake() {
  engine::GameObject* bands = gameObject().world().CreateObject(kChildName, &transform());
  bands->AddComponent<engine::MeshFilter>()->mesh = BuildMesh();
  auto* renderer = bands->AddComponent<engine::MeshRenderer>();
  renderer->isStatic = true;
  renderer->SetColor(color);
}

TAXI_REGISTER_COMPONENT(WindowBands);

}  // namespace taxi
