/*
 * Collects coloured, textured quads as shared vertex and index arrays plus batches that say which
 * index range uses which texture. Positions, uv and colors run in parallel, four entries per quad,
 * so they must grow together. Batches cover the indices in paint order without gaps.
 */
#include "engine/ui/UIDrawList.h"

namespace engine {

void UIDrawList::AddQuad(const Vector2 corners[4], const Rect& uvRect, Color color,
                         const std::shared_ptr<Texture2D>& texture) {
  // Invisible quads leave no vertices, so quadCount does not include them.
  if (color.a <= 0) return;
  auto base = static_cast<uint32_t>(positions.size());
  const Vector2 uvs[4] = {{uvRect.x, uvRect.y},
                          {uvRect.x, uvRect.yMax()},
                          {uvRect.xMax(), uvRect.yMax()},
                          {uvRect.xMax(), uvRect.y}};
  for (int i = 0; i < 4; ++i) {
    positions.emplace_back(corners[i].x, corners[i].y, 0.0f);
    uv.push_back(uvs[i]);
    colors.push_back(color);
  }
  // Two triangles share the diagonal from the first to the third corner: with base 4 they are 4,
  // 5, 6 and 4, 6, 7.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  // Only the last batch is compared, since joining an earlier one would change the paint order;
  // textures A, B, A make three batches. The six indices are already stored, hence the - 6.
  if (batches.empty() || batches.back().texture != texture) {
    batches.push_back({texture, static_cast<uint32_t>(indices.size() - 6), 0});
  }
  batches.back().indexCount += 6;
}

void UIDrawList::AddRect(const Rect& screen, const Rect& uvRect, Color color,
                         const std::shared_ptr<Texture2D>& texture) {
  // With y down, yMax is the lower edge on screen, so it supplies the picture's bottom corners.
  const Vector2 corners[4] = {{screen.x, screen.yMax()},
                              {screen.x, screen.y},
                              {screen.xMax(), screen.y},
                              {screen.xMax(), screen.yMax()}};
  AddQuad(corners, uvRect, color, texture);
}

void UIDrawList::Append(const UIDrawList& other) {
  // Both offsets are taken before anything is added. After 8 existing vertices, the other list's
  // index 2 becomes 10.
  const auto base = static_cast<uint32_t>(positions.size());
  const auto firstIndex = static_cast<uint32_t>(indices.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  uv.insert(uv.end(), other.uv.begin(), other.uv.end());
  colors.insert(colors.end(), other.colors.begin(), other.colors.end());
  for (uint32_t index : other.indices) indices.push_back(base + index);
  for (const UIDrawBatch& batch : other.batches) {
    batches.push_back({batch.texture, firstIndex + batch.firstIndex, batch.indexCount});
  }
}

void UIDrawList::Clear() {
  positions.clear();
  uv.clear();
  colors.clear();
  indices.clear();
  batches.clear();
}

}  // namespace engine
