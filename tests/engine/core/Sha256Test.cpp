/*
 * Hashes five known messages and compares each digest with its expected lowercase hex; a failure
 * prints the message's length rather than its bytes, since one message is a million characters
 * long.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Sha256.h"

namespace engine {
namespace {

// The published test vectors, and lengths either side of the padding's one-or-two-block edge.
TEST(Sha256Test, MatchesTheStandardsVectors) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  // Padding adds at least 9 bytes, so the 56-byte message needs 65 and spills into a second
  // 64-byte block.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
       "lmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha256::HexOf(c.bytes), c.hex) << c.bytes.size();
}

}  // namespace
}  // namespace engine
