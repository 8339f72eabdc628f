#pragma once

#include <cstddef>
#include <string>

namespace taxi {

// The one rule for a player's name on the score server, kept by the board before it sends and
// by the server before it stores: valid UTF-8 of at most kMaxCharacters characters.
class PlayerName {
 public:
  static constexpr std::size_t kMaxCharacters = 16;  // what the board's name field takes

  static bool IsValid(const std::string& name);
  // The name made valid: bytes that are no UTF-8 dropped, cut after kMaxCharacters characters.
  static std::string Fit(const std::string& name);
};

}  // namespace taxi
