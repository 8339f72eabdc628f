/*
 * Checks the percentile spread computed from a list of frame times, and the per-frame recording
 * cycle of begin, mark and end. The first test uses fixed numbers with known ranks; the second
 * expects only relations between times, plus a zero for a phase that was not marked.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/FrameProfile.h"

namespace engine {
namespace {

TEST(FrameProfileTest, SpreadIsNearestRankOverTheSamples) {
  std::vector<float> hundred(100);
  std::iota(hundred.rbegin(), hundred.rend(), 1.0f);  // 100 .. 1, unsorted on purpose
  FrameTimeSpread s = FrameProfile::Spread(hundred);
  EXPECT_EQ(s.p50, 50);
  EXPECT_EQ(s.p90, 90);
  EXPECT_EQ(s.p99, 99);
  // Nearest rank rounds up: 0.999 of 100 samples is 99.9, so rank 100, which is the maximum.
  EXPECT_EQ(s.p999, 100);
  EXPECT_EQ(s.max, 100);

  FrameTimeSpread one = FrameProfile::Spread({7});
  EXPECT_EQ(one.p50, 7);
  EXPECT_EQ(one.max, 7);
  // An empty list has no rank to pick and must give 0.
  FrameTimeSpread none = FrameProfile::Spread({});
  EXPECT_EQ(none.max, 0);
}

TEST(FrameProfileTest, EveryFrameRecordsEachPhase) {
  FrameProfile profile;
  for (int i = 0; i < 3; ++i) {
    profile.BeginFrame();
    profile.Mark(FramePhase::Update);
    profile.Mark(FramePhase::Render);
    profile.EndFrame();
  }
  EXPECT_EQ(profile.frames(), 3u);
  EXPECT_GE(profile.frame().max, profile.phase(FramePhase::Update).max);
  EXPECT_EQ(profile.phase(FramePhase::Audio).max, 0);
}

}  // namespace
}  // namespace engine
