#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64 (A–Z, a–z, 0–9, "+", "/", "=" padding, no line breaks).
struct Base64 {
  static std::string Encode(const std::vector<std::uint8_t>& bytes);
  // Nothing for text that is not valid Base64 (a wrong character, length or padding).
  static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
