#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | b[at + i];
  return value;
}

std::optional<ImageHeader> ReadPngHeader(const std::vector<uint8_t>& b) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, then the IHDR chunk: length, type, width, height.
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
  if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  uint32_t width = BigEndian(b, 16, 4);
  uint32_t height = BigEndian(b, 20, 4);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return ImageHeader{ImageFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

// Every chunk lies inside the file and the last is IEND. libpng reads a chunk as long as its
// length field says, and at the end of an in-memory file it goes on for as long: a 217-byte
// file whose data chunk claims 512 MB kept the decoder busy for 40 s.
bool PngChunksFit(const std::vector<uint8_t>& b) {
  size_t at = 8;
  while (at + 12 <= b.size()) {
    const uint32_t length = BigEndian(b, at, 4);
    if (length > b.size() - at - 12) return false;
    const bool isEnd = std::memcmp(b.data() + at + 4, "IEND", 4) == 0;
    at += 12 + length;  // length, type, data, CRC
    if (isEnd) return true;
  }
  return false;
}

std::optional<ImageHeader> ReadJpegHeader(const std::vector<uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  // Walk the marker segments to the first start-of-frame, which holds the size.
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;  // markers without a length
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame
    uint32_t length = BigEndian(b, at + 2, 2);
    if (length < 2) return std::nullopt;
    bool isFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      if (at + 9 > b.size() || length < 7) return std::nullopt;
      int height = static_cast<int>(BigEndian(b, at + 5, 2));
      int width = static_cast<int>(BigEndian(b, at + 7, 2));
      if (width == 0 || height == 0) return std::nullopt;
      return ImageHeader{ImageFormat::Jpeg, width, height};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(const std::vector<uint8_t>& bytes) {
  if (auto png = ReadPngHeader(bytes)) return png;
  return ReadJpegHeader(bytes);
}

bool DecodeImage(const std::vector<uint8_t>& bytes, const ImageLimits& limits, Texture2D& texture,
                 std::string& error) {
  if (bytes.size() > limits.maxBytes) {
    error = "the file is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
            std::to_string(limits.maxBytes);
    return false;
  }
  std::optional<ImageHeader> header = ReadImageHeader(bytes);
  if (!header) {
    error = "not a PNG or JPEG image";
    return false;
  }
  if (header->width > limits.maxWidth || header->height > limits.maxHeight) {
    error = "the image claims " + std::to_string(header->width) + " x " +
            std::to_string(header->height) + " px, over the limit of " +
            std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    return false;
  }
  if (header->format == ImageFormat::Png && !PngChunksFit(bytes)) {
    error = "cannot decode the image: a PNG chunk runs past the end of the file";
    return false;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) {
    error = SDL_GetError();
    return false;
  }
  // Decode only as the format the header showed: IMG_LoadTyped_RW ignores its type for formats
  // it can sniff, so a JPEG header over an "<svg" body would reach the SVG reader.
  SDL_Surface* decoded =
      header->format == ImageFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
  SDL_RWclose(stream);
  if (!decoded) {
    error = std::string("cannot decode the image: ") + IMG_GetError();
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  // The decoded size must be the one the header claimed and checked.
  if (rgba->w != header->width || rgba->h != header->height) {
    SDL_FreeSurface(rgba);
    error = "the decoded size differs from the header's";
    return false;
  }
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  std::vector<uint8_t> pixels(row * rgba->h);
  SDL_LockSurface(rgba);
  // Texture rows run from the bottom up.
  for (int y = 0; y < rgba->h; ++y) {
    const auto* source = static_cast<const uint8_t*>(rgba->pixels) +
                         static_cast<size_t>(rgba->h - 1 - y) * rgba->pitch;
    std::memcpy(pixels.data() + static_cast<size_t>(y) * row, source, row);
  }
  SDL_UnlockSurface(rgba);
  int width = rgba->w, height = rgba->h;
  SDL_FreeSurface(rgba);
  texture.SetRawData(width, height, std::move(pixels));
  return true;
}

}  // namespace engine
