#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuHandle.h"

namespace engine {

// Triangles with per-vertex positions, normals, texture coordinates and colours. The data stays
// on the CPU side (headless code and tests read it); the renderer uploads it again after each
// change. Setting arrays of an unchanged size reuses the storage on both sides, so meshes that
// change every frame (skid marks) do not reallocate.
class Mesh : public Asset {
 public:
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  // Changing the vertex count drops normals, uv and colours of another length at upload.
  void SetVertices(const std::vector<Vector3>& vertices);
  void SetNormals(const std::vector<Vector3>& normals);
  void SetUVs(const std::vector<Vector2>& uv);
  void SetColors(const std::vector<Color>& colors);
  // Indices into the vertices, three a triangle, clockwise seen from the front.
  void SetTriangles(const std::vector<uint32_t>& triangles);
  void Clear();

  // The arrays, for a change in place that keeps their sizes: a mesh that changes a few entries
  // often (a skid mark) would otherwise copy every array out and back in. The bounds are taken
  // again afterwards and the renderer uploads the mesh once more.
  struct Arrays {
    std::vector<Vector3>& vertices;
    std::vector<Vector3>& normals;
    std::vector<Vector2>& uv;
    std::vector<Color>& colors;
    std::vector<uint32_t>& triangles;
  };
  template <class Change>
  void Edit(Change&& change) {
    change(Arrays{vertices_, normals_, uv_, colors_, triangles_});
    RecalculateBounds();
    Touch();
  }

  // One normal per vertex, averaged over the triangles that use it.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }

  // The mesh changes often: the renderer keeps its buffers for in-place updates.
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // Grows with every change; the renderer compares it with what it uploaded.
  unsigned version() const { return version_; }
  std::unique_ptr<GpuHandle>& gpu() { return gpu_; }

  // An axis-aligned box of the given size centred on the origin, with a flat normal per face.
  static std::shared_ptr<Mesh> Box(Vector3 size, Color color = Color::white());
  // A quad in the x-y plane facing -z (towards a camera looking down +z), uv 0..1.
  static std::shared_ptr<Mesh> Quad(Vector2 size);

 private:
  void Touch() { ++version_; }

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  bool dynamic_ = false;
  unsigned version_ = 0;
  std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
