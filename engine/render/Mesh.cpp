/*
 * Fills a triangle mesh's arrays, derives normals and bounds from them, and builds box and quad
 * shapes. Each array setter raises the version, which tells the renderer that its copy is out of
 * date. Of these setters only SetTriangles also recomputes the bounds, so vertices go in before
 * triangles, as Box and Quad do; after SetVertices alone the old bounds remain.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  Touch();
}

void Mesh::SetNormals(const std::vector<Vector3>& normals) {
  normals_.assign(normals.begin(), normals.end());
  Touch();
}

void Mesh::SetUVs(const std::vector<Vector2>& uv) {
  uv_.assign(uv.begin(), uv.end());
  Touch();
}

void Mesh::SetColors(const std::vector<Color>& colors) {
  colors_.assign(colors.begin(), colors.end());
  Touch();
}

void Mesh::SetTriangles(const std::vector<uint32_t>& triangles) {
  triangles_.assign(triangles.begin(), triangles.end());
  RecalculateBounds();
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(vertices_.size());
  // An incomplete triangle at the end of the indices is ignored.
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Clockwise front faces in a left-handed world: (b - a) x (c - a) points outwards.
    Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product is twice the triangle's area long, so larger triangles weigh more in the
    // average.
    sums[a] += n;
    sums[b] += n;
    sums[c] += n;
  }
  for (Vector3& n : sums) n = n.normalized();
  normals_ = std::move(sums);
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a vertex rather than zero keeps the origin out of the box when the mesh lies
  // away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size, Color color) {
  auto mesh = std::make_shared<Mesh>();
  Vector3 h = size * 0.5f;
  const Vector3 normals[6] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                              Vector3::down(),  Vector3::forward(), Vector3::back()};
  std::vector<Vector3> vertices, faceNormals;
  std::vector<Vector2> uv;
  std::vector<uint32_t> triangles;
  for (Vector3 n : normals) {
    // Seen from outside (looking along -n), u points right and v up, so the corners below run
    // clockwise on screen: the front face.
    Vector3 v = std::abs(n.y) > 0.5f ? Vector3::forward() : Vector3::up();
    // v must not be parallel to n or this product would vanish, hence forward for the top and
    // bottom faces. For n = back, v is up and up x forward gives right.
    Vector3 u = Vector3::Cross(v, -n);
    // The face's center: size (2, 4, 6) and n = up give (0, 2, 0).
    Vector3 c = Vector3::Scale(n, h);
    Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
    auto base = static_cast<uint32_t>(vertices.size());
    // Faces share no vertices, 24 in all, because each corner of the box needs three different
    // normals.
    vertices.insert(vertices.end(), {c - du - dv, c - du + dv, c + du + dv, c + du - dv});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    faceNormals.insert(faceNormals.end(), 4, n);
    // The second face has base 4 and so uses 4, 5, 6 and 4, 6, 7.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->SetVertices(vertices);
  mesh->SetNormals(faceNormals);
  mesh->SetUVs(uv);
  mesh->SetColors(std::vector<Color>(vertices.size(), color));
  mesh->SetTriangles(triangles);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(Vector2 size) {
  auto mesh = std::make_shared<Mesh>();
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  mesh->SetVertices({{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}});
  mesh->SetNormals(std::vector<Vector3>(4, Vector3::back()));
  mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetColors(std::vector<Color>(4, Color::white()));
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

}  // namespace engine
