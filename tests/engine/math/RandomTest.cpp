#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

// The source is global; put the default seed back for whoever draws next.
class RandomTest : public testing::Test {
 protected:
  void TearDown() override { Random::InitState(1); }

  // Reseeds on each call, so two calls with the same seed can be compared directly.
  static std::vector<float> Draw(std::uint32_t seed, int count) {
    Random::InitState(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::value());
    return values;
  }
};

TEST_F(RandomTest, SameSeedSameSequence) {
  EXPECT_EQ(Draw(42, 20), Draw(42, 20));
  EXPECT_NE(Draw(42, 20), Draw(43, 20));
}

TEST_F(RandomTest, SequenceIsPinnedAcrossPlatforms) {
  // mt19937 seeded with 1 draws 1791095845, 4282876139, 3093770124 on every platform; these are
  // those draws over 2^32 - 1 and modulo 100.
  std::vector<float> values = Draw(1, 3);
  EXPECT_FLOAT_EQ(values[0], 0.41702200f);
  EXPECT_FLOAT_EQ(values[1], 0.99718481f);
  EXPECT_FLOAT_EQ(values[2], 0.72032449f);
  // Starts the sequence again, so the integer draws use the same first two raw numbers as the
  // floats above.
  Random::InitState(1);
  EXPECT_EQ(Random::Range(0, 100), 45);
  EXPECT_EQ(Random::Range(0, 100), 39);
}

// Scenery draws as many cosmetic numbers as it likes (or none, at a low quality level); the
// play stream goes on exactly as without them.
TEST_F(RandomTest, CosmeticDrawsLeaveThePlayStreamAsItWas) {
  const std::vector<float> plain = Draw(9, 10);
  Random::InitState(9);
  EXPECT_EQ(Random::seed(), 9u);
  std::vector<float> interleaved;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < i; ++j) Random::cosmetic().Range(5, 20);
    interleaved.push_back(Random::value());
  }
  EXPECT_EQ(interleaved, plain);
  Random::InitState(9);
  EXPECT_NE(Random::cosmetic().value(), plain[0]) << "a stream of its own";
}

TEST_F(RandomTest, IntRangeExcludesMax) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(Random::Range(-1, 2));
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  // The width here is 2^32 - 1, which overflows a signed int if subtracted directly.
  int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST_F(RandomTest, FloatDrawsStayInBounds) {
  Random::InitState(3);
  for (int i = 0; i < 1000; ++i) {
    float v = Random::Range(2.0f, 4.0f);
    ASSERT_GE(v, 2.0f);
    // The float range includes its upper end, unlike the integer one.
    ASSERT_LE(v, 4.0f);
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
