/*
 * Pins down the scalar math helpers at the places where implementations tend to differ:
 * wrap-around, ties in rounding, clamping, saturation and zero-length steps. Simple functions
 * share one table of precomputed results, while integer saturation, approximate equality and
 * damping over many frames get tests of their own.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Mathf.h"

namespace engine {
namespace {

TEST(MathfTest, ScalarHelpers) {
  struct Case {
    const char* what;
    float actual, expected;
  };
  // Each call runs while the table is built, and integer results are cast to float to fit it.
  // Angle helpers go the short way and need not wrap: LerpAngle from 350 to 10 has a gap of +20,
  // so halfway is 360. Round sends ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. In
  // Repeat, -1e-9 + 360 rounds to 360 in float, so the result can equal the length.
  const Case cases[] = {
      {"DeltaAngle 350 -> 10", Mathf::DeltaAngle(350, 10), 20},
      {"DeltaAngle 10 -> 350", Mathf::DeltaAngle(10, 350), -20},
      {"DeltaAngle half turn is +180", Mathf::DeltaAngle(180, 0), 180},
      {"DeltaAngle over several turns", Mathf::DeltaAngle(0, 720 + 30), 30},
      {"Repeat negative", Mathf::Repeat(-1, 3), 2},
      {"Repeat positive", Mathf::Repeat(7.5f, 3), 1.5f},
      {"Repeat tiny negative stays in range", Mathf::Repeat(-1e-9f, 360), 360},
      {"PingPong rising", Mathf::PingPong(1.5f, 2), 1.5f},
      {"PingPong falling", Mathf::PingPong(3, 2), 1},
      {"Round 2.5", Mathf::Round(2.5f), 2},
      {"Round 3.5", Mathf::Round(3.5f), 4},
      {"Round -2.5", Mathf::Round(-2.5f), -2},
      {"Round -3.5", Mathf::Round(-3.5f), -4},
      {"Round 2.6", Mathf::Round(2.6f), 3},
      {"Round -2.4", Mathf::Round(-2.4f), -2},
      {"RoundToInt 0.5", static_cast<float>(Mathf::RoundToInt(0.5f)), 0},
      {"RoundToInt 1.5", static_cast<float>(Mathf::RoundToInt(1.5f)), 2},
      {"RoundToInt -1.5", static_cast<float>(Mathf::RoundToInt(-1.5f)), -2},
      {"FloorToInt -0.5", static_cast<float>(Mathf::FloorToInt(-0.5f)), -1},
      {"CeilToInt -0.5", static_cast<float>(Mathf::CeilToInt(-0.5f)), 0},
      {"InverseLerp a == b", Mathf::InverseLerp(3, 3, 5), 0},
      {"InverseLerp inside", Mathf::InverseLerp(2, 6, 3), 0.25f},
      {"InverseLerp clamps", Mathf::InverseLerp(2, 6, 10), 1},
      {"InverseLerp reversed", Mathf::InverseLerp(6, 2, 5), 0.25f},
      {"Lerp clamps t", Mathf::Lerp(1, 3, 2), 3},
      {"LerpUnclamped", Mathf::LerpUnclamped(1, 3, 2), 5},
      {"LerpAngle across 0", Mathf::LerpAngle(350, 10, 0.5f), 360},
      {"MoveTowards no overshoot", Mathf::MoveTowards(0, 1, 5), 1},
      {"MoveTowards down", Mathf::MoveTowards(0, -10, 3), -3},
      {"MoveTowardsAngle short way", Mathf::MoveTowardsAngle(350, 20, 15), 365},
      {"MoveTowardsAngle arrives", Mathf::MoveTowardsAngle(350, 10, 30), 10},
      {"Sign 0", Mathf::Sign(0), 1},
      {"Sign negative", Mathf::Sign(-0.1f), -1},
      {"Clamp", Mathf::Clamp(5, 0, 2), 2},
      {"Clamp int", static_cast<float>(Mathf::Clamp(-5, 0, 2)), 0},
      {"SmoothStep middle", Mathf::SmoothStep(0, 10, 0.5f), 5},
      {"SmoothStep quarter", Mathf::SmoothStep(0, 1, 0.25f), 0.15625f},
      {"SmoothStep clamps", Mathf::SmoothStep(0, 10, 2), 10},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected) << c.what;
}

// Casting an out-of-range or NaN float to int is undefined in C++, so the helpers must deal with
// these values before the cast.
TEST(MathfTest, IntConversionsSaturate) {
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfTest, Approximately) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
  // The tolerance grows with the operands: 0.5 is only 5e-7 of a million, whereas 1e-4 next to 1
  // is too much.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
}

TEST(MathfTest, SmoothDampSettlesWithoutOvershoot) {
  // SmoothDamp reads and updates velocity, so the same variable must be carried from frame to
  // frame. The 300 frames cover 5 seconds, ten times the smoothing time.
  float position = 0, velocity = 0;
  for (int frame = 0; frame < 300; ++frame) {
    position = Mathf::SmoothDamp(position, 10, velocity, 0.5f, Mathf::Infinity, 1.0f / 60);
    ASSERT_LE(position, 10) << "frame " << frame;
  }
  EXPECT_NEAR(position, 10, 1e-2f);
  // maxSpeed caps the pace: 2 units/s for a second covers at most 2 units.
  position = 0;
  // The second run must start from rest, not with speed left over from the first.
  velocity = 0;
  for (int frame = 0; frame < 60; ++frame) {
    position = Mathf::SmoothDamp(position, 100, velocity, 0.1f, 2, 1.0f / 60);
  }
  EXPECT_LE(position, 2.01f);
  // A zero time step must return the current value, even with a velocity left over from the loop.
  EXPECT_EQ(Mathf::SmoothDamp(3, 10, velocity, 0.5f, 10, 0), 3);
}

}  // namespace
}  // namespace engine
