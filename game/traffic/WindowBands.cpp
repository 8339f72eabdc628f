/*
 * Lays out window quads around a building box and merges them into one mesh. Awake calls BuildMesh
 * once and puts the result on a new child, so later changes to the fields do not alter the
 * windows. BuildMesh describes each band as a shared quad plus a matrix and leaves the joining to
 * CombineChildren.
 */
#include "game/traffic/WindowBands.h"

#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/CombineChildren.h"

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
  // A quad is seen from its -z side, so each is turned to look into its wall.
  const auto alongZ = engine::Mesh::Quad({size.z - 2 * endInset, bandHeight});
  // The inset comes off both ends: a 10 m face with 1.5 m insets gets a 7 m band.
  const auto alongX = engine::Mesh::Quad({size.x - 2 * endInset, bandHeight});
  const std::pair<engine::Vector3, std::shared_ptr<engine::Mesh>> faces[4] = {
      {engine::Vector3::left(), alongZ},
      {engine::Vector3::right(), alongZ},
      {engine::Vector3::back(), alongX},
      {engine::Vector3::forward(), alongX}};
  std::vector<CombineChildren::Instance> bands;
  for (int floor = 0; floor < floors; ++floor) {
    // The box is centred on its object, so half its height is taken off. With the defaults, floor
    // 0 gives 0.55 * 3.5 - 1.75 = 0.175 m.
    const engine::Vector3 height{0, (floor + bandCentre) * floorHeight - size.y / 2, 0};
    for (const auto& [outward, quad] : faces) {
      // Scaling by the outward axis keeps only that axis's half size. For the left face of a 10 m
      // box, x is -5 - 0.11 = -5.11.
      const engine::Vector3 centre =
          engine::Vector3::Scale(outward, size / 2) + outward * standOff + height;
      bands.push_back(
          {quad, engine::Matrix4x4::TRS(centre, engine::Quaternion::LookRotation(-outward),
                                        engine::Vector3::one())});
    }
  }
  // With zero floors the list is empty and so is the mesh.
  return CombineChildren::Merge(bands);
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
