/*
 * Computes the checksum bit by bit, without a lookup table.
 */
#include "engine/core/Crc32.h"

namespace engine {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    // Subtracting the low bit from zero gives a mask of all ones or none, replacing a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace engine
