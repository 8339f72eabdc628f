#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// SHA-256 of a byte string, the same on every platform the game runs on (the browser build has
// no crypto library of the system's to ask).
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  static Digest Of(std::string_view bytes);
  // The digest in lower-case hex, 64 characters.
  static std::string HexOf(std::string_view bytes);
};

}  // namespace engine
