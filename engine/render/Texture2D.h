#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/render/GpuHandle.h"

namespace engine {

enum class TextureFormat { RGBA32, RGB24, Alpha8 };
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

// An image on the GPU, with its pixels kept on the CPU side (row 0 at the bottom, as GL has it)
// so headless code can read them: RGBA bytes, or for Alpha8 (white with a coverage, as text is)
// one byte a pixel. Loaded from PNG or JPEG files, decoded from bytes
// (downloaded icons), or filled in code; Apply() sends changed pixels to the GPU.
class Texture2D : public Asset {
 public:
  Texture2D() = default;
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipmaps = true);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // Row by row from the bottom; the count must be width x height.
  void SetPixels(const std::vector<Color>& colors);
  int bytesPerPixel() const;
  const std::vector<uint8_t>& rawData() const { return pixels_; }
  // Ignored unless the count is width x height x bytesPerPixel().
  void SetRawData(int width, int height, std::vector<uint8_t> pixels);
  // Copies a w x h block of raw pixels (rows bottom-up) to (x, y) and marks the texture changed;
  // ignored unless the block lies inside the texture.
  void WriteRawRect(int x, int y, int w, int h, const uint8_t* pixels);
  void Resize(int width, int height);
  void Apply() { ++version_; }

  // Decodes PNG or JPEG bytes and takes their size; false (keeping the old image) when the
  // bytes are not an image.
  bool LoadImage(const std::vector<uint8_t>& bytes);

  unsigned version() const { return version_; }
  std::unique_ptr<GpuHandle>& gpu() { return gpu_; }

  static std::shared_ptr<Texture2D> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "texture"; }
  // A plain white texture: what untextured materials and UI quads sample.
  static const std::shared_ptr<Texture2D>& white();

 private:
  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mipmaps_ = true;
  std::vector<uint8_t> pixels_;
  unsigned version_ = 0;
  std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
