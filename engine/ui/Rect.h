#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// A rectangle from its corner (x, y) and size. In GUI code y grows downwards from the top of
// the screen; texture rectangles use it for uv ranges.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
