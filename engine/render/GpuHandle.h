#pragma once

namespace engine {

// GL objects the renderer made for an asset (buffers of a mesh, a texture name). The asset owns
// its handle, so the GL objects go when the asset goes; headless runs never make one.
struct GpuHandle {
  virtual ~GpuHandle() = default;
  // The renderer (GL context) that made it; handles of a closed context are remade, not reused.
  unsigned generation = 0;
};

}  // namespace engine
