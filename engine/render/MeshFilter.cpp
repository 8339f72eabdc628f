#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::Reflect(Reflector& r) {
  r.Field("primitive", primitive);
  r.Field("primitiveSize", primitiveSize);
}

void MeshFilter::Awake() {
  if (mesh) return;
  if (primitive == PrimitiveShape::Box) mesh = Mesh::Box(primitiveSize);
  if (primitive == PrimitiveShape::Quad) mesh = Mesh::Quad({primitiveSize.x, primitiveSize.y});
}

}  // namespace engine
