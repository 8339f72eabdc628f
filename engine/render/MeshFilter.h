#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveShape { None, Box, Quad };

// Holds the mesh a MeshRenderer on the same object draws. Scene data can ask for a primitive
// shape, whose mesh every filter of that shape and size shares (so it is never changed in
// place); code sets `mesh` directly.
class MeshFilter : public Component {
  TAXI_COMPONENT(MeshFilter)

 public:
  std::shared_ptr<Mesh> mesh;
  PrimitiveShape primitive = PrimitiveShape::None;
  Vector3 primitiveSize = Vector3::one();  // m

  void Reflect(Reflector& r) override;
  void Awake() override;
};

}  // namespace engine
