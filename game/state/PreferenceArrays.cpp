/*
 * Stores flags and integer arrays in PlayerPrefs and reads them back. An array goes from integers
 * to a byte block to Base64 text, and returns by the reverse path. Both array calls run Initialize
 * before converting, because the two converters share a static cursor and a 4-byte buffer. Array
 * calls must therefore not overlap on different threads.
 */
#include "game/state/PreferenceArrays.h"

#include <bit>
#include <cstring>
#include <optional>

#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceError.h"

namespace taxi {

using engine::PlayerPrefs;

bool PreferenceArrays::SetBool(const std::string& name, bool value) {
  try {
    PlayerPrefs::SetInt(name, value ? 1 : 0);
  } catch (const engine::PreferenceError&) {
    return false;
  }
  return true;
}

bool PreferenceArrays::GetBool(const std::string& name) {
  return PlayerPrefs::GetInt(name, 0) == 1;
}

void PreferenceArrays::Initialize() {
  bool bigEndian = std::endian::native == std::endian::big;
  // On a little-endian host both offsets are 0 and bytes copy in order; on a big-endian one, 3 and
  // 1 map buffer positions 0, 1, 2, 3 to 3, 2, 1, 0.
  endianDiff1 = bigEndian ? 3 : 0;
  endianDiff2 = bigEndian ? 1 : 0;
  if (byteBlock.empty()) byteBlock.resize(4);
  // Position 0 of a block holds the kind marker, so elements start at 1.
  idx = 1;
}

// Writes at the cursor and moves it on by 4; 258 is stored as 2, 1, 0, 0.
void PreferenceArrays::ConvertInt32ToBytes(int value, std::vector<std::uint8_t>& block) {
  std::memcpy(byteBlock.data(), &value, 4);
  block[idx] = byteBlock[endianDiff1];
  block[idx + 1] = byteBlock[1 + endianDiff2];
  block[idx + 2] = byteBlock[2 - endianDiff2];
  block[idx + 3] = byteBlock[3 - endianDiff1];
  idx += 4;
}

int PreferenceArrays::ConvertBytesToInt32(const std::vector<std::uint8_t>& block) {
  byteBlock[endianDiff1] = block[idx];
  byteBlock[1 + endianDiff2] = block[idx + 1];
  byteBlock[2 - endianDiff2] = block[idx + 2];
  byteBlock[3 - endianDiff1] = block[idx + 3];
  idx += 4;
  int value;
  std::memcpy(&value, byteBlock.data(), 4);
  return value;
}

bool PreferenceArrays::SetIntArray(const std::string& key, const std::vector<int>& intArray) {
  if (intArray.empty()) {
    engine::Log::Error("The Int32 array cannot have 0 entries when setting " + key);
    return false;
  }
  std::vector<std::uint8_t> block(4 * intArray.size() + 1);
  block[0] = static_cast<std::uint8_t>(ArrayType::Int32);
  Initialize();
  for (int value : intArray) ConvertInt32ToBytes(value, block);
  try {
    PlayerPrefs::SetString(key, engine::Base64::Encode(block));
  } catch (const engine::PreferenceError&) {
    return false;
  }
  return true;
}

std::vector<int> PreferenceArrays::GetIntArray(const std::string& key) {
  if (!PlayerPrefs::HasKey(key)) return {};
  // Text that is not Base64 is as damaged as a block of the wrong length.
  std::optional<std::vector<std::uint8_t>> block =
      engine::Base64::Decode(PlayerPrefs::GetString(key));
  // The empty test must precede the length test, since size() - 1 wraps on an unsigned 0. Two
  // integers take 9 bytes: (9 - 1) % 4 is 0.
  if (!block || block->empty() || (block->size() - 1) % 4 != 0) {
    engine::Log::Error("Corrupt preference file for " + key);
    return {};
  }
  if ((*block)[0] != static_cast<std::uint8_t>(ArrayType::Int32)) {
    engine::Log::Error(key + " is not a Int32 array");
    return {};
  }
  Initialize();
  std::vector<int> values;
  size_t count = (block->size() - 1) / 4;
  values.reserve(count);
  for (size_t i = 0; i < count; ++i) values.push_back(ConvertBytesToInt32(*block));
  return values;
}

}  // namespace taxi
