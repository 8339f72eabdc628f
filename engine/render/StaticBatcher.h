#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;

// Merges the meshes of static renderers that share a material into one world-space mesh per
// material and square cell of the ground (x-z) plane, so the city's many blocks cost a few draw
// calls while the camera can still skip the cells it does not see and draw the others near to
// far.
class StaticBatcher {
 public:
  struct Batch {
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    Bounds bounds;        // world space, around every merged mesh
    int sourceCount = 0;  // renderers merged into it
  };

  // `cellSize` in metres; cells are centred on the origin and a renderer goes whole into the
  // cell that holds the centre of its bounds.
  explicit StaticBatcher(float cellSize = 100) : cellSize_(cellSize) {}

  // Rebuilds when the set of static renderers changed since the last call.
  void Update();
  const std::vector<Batch>& batches() const { return batches_; }
  // True when the renderer is drawn as part of a batch.
  bool Covers(const MeshRenderer* renderer) const { return covered_.count(renderer) > 0; }

 private:
  void Rebuild();

  float cellSize_;
  std::vector<Batch> batches_;
  std::unordered_set<const MeshRenderer*> covered_;
  unsigned builtVersion_ = 0;
  bool built_ = false;
};

}  // namespace engine
