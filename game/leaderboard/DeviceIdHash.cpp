/*
 * Hashes a device id by handing it unchanged to SHA-256.
 */
#include "game/leaderboard/DeviceIdHash.h"

#include "engine/core/Sha256.h"

namespace taxi {

std::string DeviceIdHash::Of(const std::string& uid) {
  return engine::Sha256::HexOf(uid);
}

}  // namespace taxi
