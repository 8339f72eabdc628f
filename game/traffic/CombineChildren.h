#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Matrix4x4.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace taxi {

// Merges the static meshes under its object into one mesh per material when the scene
// starts, hiding the originals, so the city costs a few draw calls.
class CombineChildren : public engine::Behaviour {
  TAXI_COMPONENT(CombineChildren)

 public:
  static constexpr const char* kCombinedName = "Combined mesh";

  // Asked of the merge; the engine draws triangle lists only, so the merge always is one.
  bool generateTriangleStrips = true;

  // One mesh placed by a matrix into the frame of the merged mesh.
  struct Instance {
    std::shared_ptr<engine::Mesh> mesh;
    engine::Matrix4x4 transform;
  };
  // The instances' triangles, transformed and in list order, as one mesh.
  static std::shared_ptr<engine::Mesh> Merge(const std::vector<Instance>& instances);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

}  // namespace taxi
