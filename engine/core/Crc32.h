#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// CRC-32 with the zlib polynomial; `crc` continues an earlier sum (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
inline std::uint32_t Crc32(std::string_view text) {
  return Crc32(0, text.data(), text.size());
}

}  // namespace engine
