/*
 * Walks a name one UTF-8 sequence at a time, so the limit counts code points and not bytes.
 * Checking and repairing share the same sequence test, so a fitted name also passes the check.
 */
#include "game/leaderboard/PlayerName.h"

namespace taxi {
namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0 when none starts there (stray
// continuation bytes, overlong forms, surrogates, code points beyond U+10FFFF, cut sequences).
std::size_t SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would be a
    // surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool PlayerName::IsValid(const std::string& name) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size(); ++characters) {
    const std::size_t length = SequenceLength(name, at);
    // The count is tested before this character is added, so a sixteenth passes and a seventeenth
    // fails.
    if (length == 0 || characters == kMaxCharacters) return false;
    at += length;
  }
  return true;
}

std::string PlayerName::Fit(const std::string& name) {
  std::string fitted;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size() && characters < kMaxCharacters;) {
    const std::size_t length = SequenceLength(name, at);
    if (length == 0) {
      // Skips a single byte, so a good sequence right after a stray byte is still kept.
      ++at;
      continue;
    }
    fitted.append(name, at, length);
    at += length;
    ++characters;
  }
  return fitted;
}

}  // namespace taxi
