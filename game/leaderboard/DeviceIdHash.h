#pragma once

#include <string>

namespace taxi {

// What a ranking answer carries in place of a device id: the id's SHA-256 in lower-case hex.
// One-way, so that nobody reads another player's id off the ranking and posts in their name;
// the game finds its own row by the same hash.
class DeviceIdHash {
 public:
  static std::string Of(const std::string& uid);
};

}  // namespace taxi
