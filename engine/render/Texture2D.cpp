/*
 * Holds a texture's pixels in CPU memory as packed rows, one byte per pixel for Alpha8 and four
 * for the other formats, RGB24 included. Resize, SetRawData and WriteRawRect replace bytes in bulk
 * and end with Apply(); SetPixel and SetPixels do not, so their caller has to call it once the
 * edits are done. Image files go from LoadResource through LoadImage to SetRawData.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Mathf.h"
#include "engine/core/Resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace engine {
namespace {

// Clamps before scaling, so 1.5 gives 255 and 0.25 gives 64 (63.75 rounded).
uint8_t ToByte(float channel) {
  return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : format_(format), mipmaps_(mipmaps) {
  Resize(width, height);
}

int Texture2D::bytesPerPixel() const {
  return format_ == TextureFormat::Alpha8 ? 1 : 4;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return Color::clear();
  // Reads outside the texture take the nearest edge pixel, whereas SetPixel ignores writes there.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // In a 4-wide RGBA32 texture, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
  if (format_ == TextureFormat::Alpha8) return {1, 1, 1, p[0] / 255.0f};
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
  if (format_ == TextureFormat::Alpha8) {
    p[0] = ToByte(color.a);
    return;
  }
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  // RGB24 still stores a fourth byte, kept opaque whatever alpha the caller passes.
  p[3] = format_ == TextureFormat::RGB24 ? 255 : ToByte(color.a);
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  if (colors.size() != static_cast<size_t>(width_) * height_) return;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) SetPixel(x, y, colors[static_cast<size_t>(y) * width_ + x]);
  }
}

void Texture2D::SetRawData(int width, int height, std::vector<uint8_t> pixels) {
  // The size is checked against the current format, so a caller changing format must do so first;
  // a mismatch leaves the texture as it was.
  if (pixels.size() != static_cast<size_t>(width) * height * bytesPerPixel()) return;
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  Apply();
}

void Texture2D::WriteRawRect(int x, int y, int w, int h, const uint8_t* pixels) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) return;
  const size_t rowBytes = static_cast<size_t>(w) * bytesPerPixel();
  for (int row = 0; row < h; ++row) {
    // Source rows are w pixels apart, destination rows width_ apart: a 2x2 Alpha8 rect at (1, 1)
    // of a 4-wide texture copies source bytes 0 and 2 onward to 5 and 9 onward.
    std::copy_n(pixels + row * rowBytes, rowBytes,
                &pixels_[(static_cast<size_t>(y + row) * width_ + x) * bytesPerPixel()]);
  }
  Apply();
}

void Texture2D::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Old contents are dropped, and 255 in every byte makes the new pixels opaque white, which
  // white() relies on.
  pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 255);
  Apply();
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0, channels = 0;
  // Makes row 0 the bottom of the image; the setting applies to the calling thread only.
  stbi_set_flip_vertically_on_load_thread(1);
  stbi_uc* pixels =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return false;
  // The decoder was asked for four channels, so with Alpha8 still set SetRawData would reject the
  // buffer as four times too large.
  if (format_ == TextureFormat::Alpha8) format_ = TextureFormat::RGBA32;  // images have colour
  SetRawData(w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4));
  stbi_image_free(pixels);
  return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(const std::string& fullPath) {
  std::optional<std::string> file = Resources::FindFile(fullPath, {".png", ".jpg", ".jpeg"});
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  auto texture = std::make_shared<Texture2D>();
  if (!texture->LoadImage(bytes)) return nullptr;
  return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::white() {
  static const std::shared_ptr<Texture2D> texture = [] {
    auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    t->resourcePath = "(white)";
    return t;
  }();
  return texture;
}

}  // namespace engine
