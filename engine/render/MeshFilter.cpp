#include "engine/render/MeshFilter.h"

#include <map>
#include <tuple>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::Reflect(Reflector& r) {
  r.Field("primitive", primitive);
  r.Field("primitiveSize", primitiveSize);
}

void MeshFilter::Awake() {
  if (mesh || primitive == PrimitiveShape::None) return;
  // Primitives of one shape and size share one mesh, which nothing changes: the city has
  // thousands of boxes in a few dozen sizes. The mesh goes with the last object using it.
  using Key = std::tuple<PrimitiveShape, float, float, float>;
  static std::map<Key, std::weak_ptr<Mesh>> shared;
  std::weak_ptr<Mesh>& slot =
      shared[{primitive, primitiveSize.x, primitiveSize.y, primitiveSize.z}];
  mesh = slot.lock();
  if (mesh) return;
  mesh = primitive == PrimitiveShape::Box ? Mesh::Box(primitiveSize)
                                          : Mesh::Quad({primitiveSize.x, primitiveSize.y});
  slot = mesh;
}

}  // namespace engine
