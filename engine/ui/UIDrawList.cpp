/*
 * Keeps each quad as four vertices and six indices in paint order and lengthens the last batch
 * while the texture stays the same. AddRect and WithoutHidden both build through AddQuad, and
 * Append copies quads whole. That keeps vertex numbers in steps of four, which WithoutHidden needs
 * to get from an index back to its quad.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UIDrawList::AddQuad(const Vector2 corners[4], const Rect& uvRect, Color color,
                         const std::shared_ptr<Texture2D>& texture) {
  // A fully transparent quad is dropped here, so quadCount can be lower than the number of calls.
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
  // Two triangles share the diagonal from bottom-left to top-right: with base 4 they are 4, 5, 6
  // and 4, 6, 7.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  // The six indices are already in the list, so a new batch begins six before its end, with a
  // count of 0 that the line below raises.
  if (batches.empty() || batches.back().texture != texture) {
    batches.push_back({texture, static_cast<uint32_t>(indices.size() - 6), 0});
  }
  batches.back().indexCount += 6;
}

void UIDrawList::AddRect(const Rect& screen, const Rect& uvRect, Color color,
                         const std::shared_ptr<Texture2D>& texture) {
  // With y down, yMax is the lower edge, and AddQuad wants the bottom-left corner first.
  const Vector2 corners[4] = {{screen.x, screen.yMax()},
                              {screen.x, screen.y},
                              {screen.xMax(), screen.y},
                              {screen.xMax(), screen.yMax()}};
  AddQuad(corners, uvRect, color, texture);
}

void UIDrawList::Append(const UIDrawList& other) {
  // Both offsets must be read before the inserts. After two quads they are 8 and 12, so index 3 of
  // `other` becomes 11. Its batches stay separate even where the textures match.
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

namespace {

// Texels of a flat picture (a plain colour) are all opaque white; larger regions than this
// are pictures, not worth the look.
constexpr int kMaxFlatRegion = 64 * 64;  // texels

bool IsFlat(const Texture2D* texture, const Vector2& uvA, const Vector2& uvB) {
  if (!texture || texture == Texture2D::white().get()) return true;
  const int w = texture->width(), h = texture->height();
  // Rounds outwards so that partly touched texels count too: 0.1 to 0.2 of 64 texels is 6.4 to
  // 12.8, read as 6 up to 13.
  const int x0 = static_cast<int>(std::floor(std::min(uvA.x, uvB.x) * w));
  const int x1 = static_cast<int>(std::ceil(std::max(uvA.x, uvB.x) * w));
  const int y0 = static_cast<int>(std::floor(std::min(uvA.y, uvB.y) * h));
  const int y1 = static_cast<int>(std::ceil(std::max(uvA.y, uvB.y) * h));
  // A false answer only costs drawing, since the quad then hides nothing.
  if (x0 < 0 || y0 < 0 || x1 > w || y1 > h || (x1 - x0) * (y1 - y0) > kMaxFlatRegion) {
    return false;
  }
  const std::vector<uint8_t>& pixels = texture->rawData();
  const int bytes = texture->bytesPerPixel();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * bytes];
      for (int c = 0; c < bytes; ++c) {
        if (p[c] != 255) return false;
      }
    }
  }
  return true;
}

}  // namespace

UIDrawList UIDrawList::WithoutHidden(const Rect& screen, bool& coversScreen) const {
  const int quads = quadCount();
  std::vector<const Texture2D*> textureOf(static_cast<size_t>(quads), nullptr);
  std::vector<const std::shared_ptr<Texture2D>*> textureRef(static_cast<size_t>(quads), nullptr);
  for (const UIDrawBatch& batch : batches) {
    for (uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
      // The first index of a quad is its first vertex, so index 8 belongs to quad 2.
      const uint32_t quad = indices[i] / 4;
      textureOf[quad] = batch.texture.get();
      textureRef[quad] = &batch.texture;
    }
  }
  // A flat upright quad over the whole screen: 0 no, 1 a wash, 2 opaque.
  auto fullScreen = [&](int q) {
    const Vector3* c = &positions[static_cast<size_t>(q) * 4];  // BL, TL, TR, BR
    const bool upright =
        c[0].x == c[1].x && c[2].x == c[3].x && c[1].y == c[2].y && c[0].y == c[3].y;
    const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
    const float top = std::min(c[0].y, c[1].y), bottom = std::max(c[0].y, c[1].y);
    if (!upright || left > screen.x || top > screen.y || right < screen.xMax() ||
        bottom < screen.yMax()) {
      return 0;
    }
    const Vector2* t = &uv[static_cast<size_t>(q) * 4];
    if (!IsFlat(textureOf[static_cast<size_t>(q)], t[0], t[2])) return 0;
    // One vertex is enough, as AddQuad gives all four the same colour.
    return colors[static_cast<size_t>(q) * 4].a >= 1 ? 2 : 1;
  };
  int first = 0;
  std::vector<bool> shown(static_cast<size_t>(quads), true);
  bool washAbove = false;
  coversScreen = false;
  // Runs from the topmost quad down. With a picture, a wash, a pop-up and another wash, the last
  // wash is met first and stays, the lower one is hidden, and the picture and pop-up remain.
  for (int q = quads - 1; q >= 0; --q) {
    const int kind = fullScreen(q);
    if (kind == 2) {
      first = q;
      coversScreen = true;
      break;
    }
    if (kind == 1) {
      if (washAbove) shown[static_cast<size_t>(q)] = false;
      washAbove = true;
    }
  }
  UIDrawList visible;
  for (int q = first; q < quads; ++q) {
    if (!shown[static_cast<size_t>(q)]) continue;
    const size_t v = static_cast<size_t>(q) * 4;
    const Vector2 corners[4] = {Vector2(positions[v]), Vector2(positions[v + 1]),
                                Vector2(positions[v + 2]), Vector2(positions[v + 3])};
    const Rect uvRect{uv[v].x, uv[v].y, uv[v + 2].x - uv[v].x, uv[v + 2].y - uv[v].y};
    static const std::shared_ptr<Texture2D> none;
    // Adding the quads anew also groups them anew: neighbours with one texture share a batch once
    // what lay between them is gone.
    visible.AddQuad(corners, uvRect, colors[v], textureRef[q] ? *textureRef[q] : none);
  }
  return visible;
}

// The five lists are emptied together because indices and batches point into the others.
void UIDrawList::Clear() {
  positions.clear();
  uv.clear();
  colors.clear();
  indices.clear();
  batches.clear();
}

}  // namespace engine
