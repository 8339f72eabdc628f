#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Rect.h"

namespace engine {

// A run of triangles with one texture.
struct UIDrawBatch {
  std::shared_ptr<Texture2D> texture;  // null: plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Screen-space quads in paint order (px, y down from the top-left corner), grouped into
// batches whenever the texture stays the same. Widgets and the immediate-mode GUI fill it;
// the renderer draws it, and headless code can inspect it.
class UIDrawList {
 public:
  // Corners in the order bottom-left, top-left, top-right, bottom-right of the picture;
  // uv.x/uv.y is the bottom-left texture coordinate.
  void AddQuad(const Vector2 corners[4], const Rect& uv, Color color,
               const std::shared_ptr<Texture2D>& texture);
  // An upright rectangle in screen px (y down).
  void AddRect(const Rect& screen, const Rect& uv, Color color,
               const std::shared_ptr<Texture2D>& texture);
  // Paints `other` after what this list holds.
  void Append(const UIDrawList& other);
  void Clear();
  int quadCount() const { return static_cast<int>(positions.size() / 4); }

  // The same picture with what cannot be seen left out, for a screen of `screen` px: every
  // quad under the topmost flat opaque quad that covers the whole screen (`coversScreen`
  // tells whether there is one, so what lies below the UI need not be drawn either), and
  // every flat full-screen wash (a dim) under a later one: stacked screens share the top dim.
  UIDrawList WithoutHidden(const Rect& screen, bool& coversScreen) const;

  std::vector<Vector3> positions;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  std::vector<UIDrawBatch> batches;
};

}  // namespace engine
