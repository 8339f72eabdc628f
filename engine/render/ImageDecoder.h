#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Bounds for pictures from outside (downloaded icons): checked before any decoding.
struct ImageLimits {
  std::size_t maxBytes = 512 * 1024;  // bytes of the file
  int maxWidth = 1024;                // px
  int maxHeight = 1024;               // px
};

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  int width = 0;   // px
  int height = 0;  // px
};

// Reads the format and size from a PNG or JPEG file's header without decoding the pixels;
// nothing when the bytes are neither or the header is cut short.
std::optional<ImageHeader> ReadImageHeader(const std::vector<uint8_t>& bytes);

// Decodes an untrusted PNG or JPEG with SDL2_image into `texture` (which takes the picture's
// size) after checking the file size, the format and the header's dimensions against `limits`.
// On failure the texture is left as it was and `error` says why.
bool DecodeImage(const std::vector<uint8_t>& bytes, const ImageLimits& limits, Texture2D& texture,
                 std::string& error);

}  // namespace engine
