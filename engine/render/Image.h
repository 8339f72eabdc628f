#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A read-back frame: RGBA bytes, top row first (as a PNG stores them).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // x from the left, y from the top; clamped to the image.
  Color PixelAt(int x, int y) const;
  // False, with a log line naming the file, when it cannot be written.
  bool SavePng(const std::string& path) const;
};

}  // namespace engine
