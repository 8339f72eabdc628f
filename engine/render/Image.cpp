/*
 * Reads single pixels of a captured frame and writes the frame out as a PNG.
 */
#include "engine/render/Image.h"

#include <algorithm>

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

Color Image::PixelAt(int x, int y) const {
  // Must precede the clamps: with a width of 0 the upper bound would be -1, below the lower one.
  if (empty()) return Color::clear();
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Image::SavePng(const std::string& path) const {
  if (empty() || stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    Log::Error("cannot write screenshot '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace engine
