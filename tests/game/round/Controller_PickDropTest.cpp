/*
 * Checks how pick-up and drop-off points are switched on and off for a taxi round. The fixture
 * builds named point objects, hands them to the component's lists, and each test sets the shared
 * wave number or random seed before calling the component directly. Results are read back from the
 * objects' active flags, the component's counts and the shared round values. Since just one test
 * runs a frame, the others that look at active flags first switch the points off themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "game/round/Controller_PickDrop.h"
#include "tests/game/round/RoundFixture.h"

using taxi::Controller_PickDrop;
using Points = std::vector<engine::Transform*>;

namespace {

// The wave points of a city as the wave table needs them: 6 short, 11 mid, 12 long.
class PickDropTest : public RoundFixture {
 protected:
  // Fills the three pick-up lists only. The drop-off lists are left to the tests that need them,
  // and no frame runs here, so a test can still change the lists before the component's first one.
  void SetUp() override {
    pickDrop = world.CreateObject("Controller_PickDrop")->AddComponent<Controller_PickDrop>();
    pickDrop->shortRangePickPoints = MakePoints("short", 6);
    pickDrop->midRangePickPoints = MakePoints("mid", 11);
    pickDrop->longRangePickPoints = MakePoints("long", 12);
  }

  Points MakePoints(const std::string& prefix, int count) {
    Points points;
    for (int i = 0; i < count; ++i) {
      points.push_back(&world.CreateObject(prefix + "_" + std::to_string(i))->transform());
    }
    return points;
  }
  static int ActiveCount(const Points& points) {
    return static_cast<int>(std::count_if(points.begin(), points.end(), [](engine::Transform* p) {
      return p->gameObject().activeSelf();
    }));
  }
  // True when exactly the first `count` points are switched on.
  static bool FirstOnly(const Points& points, int count) {
    // Compares each flag with its expected value, so a gap is caught as well as a wrong total:
    // with count 2, points 0 and 2 being on fails at index 1. A count of 0 demands that the whole
    // list is off.
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      if (points[i]->gameObject().activeSelf() != (i < count)) return false;
    }
    return true;
  }

  Controller_PickDrop* pickDrop = nullptr;
};

TEST_F(PickDropTest, FirstFrameSwitchesOffEveryPoint) {
  pickDrop->shortRangeDropPoints = MakePoints("drop", 3);
  world.Frame(0);
  // One sum is enough for four lists because a count can't be negative, so a total of 0 means 0 in
  // each.
  EXPECT_EQ(
      ActiveCount(pickDrop->shortRangePickPoints) + ActiveCount(pickDrop->midRangePickPoints) +
          ActiveCount(pickDrop->longRangePickPoints) + ActiveCount(pickDrop->shortRangeDropPoints),
      0);
}

struct WaveCase {
  int wave;
  int shortCount, midCount, longCount;
  float roundTime;
  int toServe;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one PickDropTest already has.
class WaveTableTest : public PickDropTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveTableTest, RowSetsCountsTimeAndTotalsAndSwitchesOnTheFirstPoints) {
  const WaveCase& row = GetParam();
  // FirstOnly also demands that points past the count are off, so they must be off before the wave
  // switches some on.
  pickDrop->DeactivateAllPoints();
  SV::currentWave = row.wave;
  pickDrop->ActivatePickPoints();
  EXPECT_EQ(pickDrop->shortRangePick_Count, row.shortCount);
  EXPECT_EQ(pickDrop->midRangePick_Count, row.midCount);
  EXPECT_EQ(pickDrop->longRangePick_Count, row.longCount);
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, row.roundTime);
  EXPECT_EQ(SV::totalPickAvailable, row.toServe);
  EXPECT_EQ(SV::totalDropAvailable, row.toServe);
  EXPECT_TRUE(FirstOnly(pickDrop->shortRangePickPoints, row.shortCount));
  EXPECT_TRUE(FirstOnly(pickDrop->midRangePickPoints, row.midCount));
  EXPECT_TRUE(FirstOnly(pickDrop->longRangePickPoints, row.longCount));
}

// In each row the total to serve is the sum of the three counts, such as 2 + 4 + 6 = 12 for wave
// 25. Waves 25 and 30 expect the same values, which pins that the last row still holds for later
// waves. The lambda names the cases by wave, so a failure reads Wave13 and not a bare index.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaveTableTest,
    ::testing::Values(WaveCase{1, 1, 0, 0, 200, 1}, WaveCase{2, 6, 1, 0, 500, 7},
                      WaveCase{13, 0, 10, 1, 500, 11}, WaveCase{24, 0, 0, 12, 500, 12},
                      WaveCase{25, 2, 4, 6, 500, 12}, WaveCase{30, 2, 4, 6, 500, 12}),
    [](const auto& info) { return "Wave" + std::to_string(info.param.wave); });

TEST_F(PickDropTest, WaveZeroKeepsCountsTimeAndTotalsAndSwitchesOnByTheOldCounts) {
  pickDrop->DeactivateAllPoints();
  // The values set here differ from what a table row would write: no row tested has a time of 42,
  // and the total of 3 doesn't match the 2 points asked for. Recomputing any of them would
  // therefore show.
  pickDrop->midRangePick_Count = 2;
  SV::currentWave = 0;
  SV::currentRound_TimeLimit = 42;
  SV::totalPickAvailable = SV::totalDropAvailable = 3;
  pickDrop->ActivatePickPoints();
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 42);
  EXPECT_EQ(SV::totalPickAvailable, 3);
  EXPECT_TRUE(FirstOnly(pickDrop->midRangePickPoints, 2));
  EXPECT_EQ(ActiveCount(pickDrop->shortRangePickPoints), 0);
}

TEST_F(PickDropTest, WaveAskingForMorePointsThanTheCityHasSwitchesOnWhatThereIs) {
  // Wave 2 asks for 6 short points and 1 mid point. With 3 short ones left, 3 + 1 = 4 points come
  // on while the total remains 6 + 1 = 7.
  pickDrop->shortRangePickPoints.resize(3);
  pickDrop->DeactivateAllPoints();
  SV::currentWave = 2;
  // The capture has to exist before the call, since it is what the message naming the short list
  // is looked up in.
  engine::LogCapture log;
  pickDrop->ActivatePickPoints();
  EXPECT_EQ(ActiveCount(pickDrop->shortRangePickPoints), 3);
  EXPECT_EQ(ActiveCount(pickDrop->midRangePickPoints), 1);
  EXPECT_EQ(SV::totalPickAvailable, 7) << "the wave's totals stand";
  EXPECT_TRUE(log.Contains("shortRangePickPoints"));
}

TEST_F(PickDropTest, ShuffleLeavesAListOfOneUnchangedAndAlwaysSwapsAListOfTwo) {
  pickDrop->shortRangePickPoints = MakePoints("one", 1);
  pickDrop->midRangePickPoints = MakePoints("two", 2);
  // Copies of the unshuffled lists, put back for each seed. Without that the pair would be swapped
  // back on every second seed and the fixed expectation would fail.
  const Points one = pickDrop->shortRangePickPoints;
  const Points two = pickDrop->midRangePickPoints;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    pickDrop->shortRangePickPoints = one;
    pickDrop->midRangePickPoints = two;
    pickDrop->ShufflePoints();
    EXPECT_EQ(pickDrop->shortRangePickPoints, one);
    EXPECT_EQ(pickDrop->midRangePickPoints, (Points{two[1], two[0]}));
  }
}

TEST_F(PickDropTest, ShuffleMovesEveryPointOfALongerList) {
  // The draw never picks the slot being filled, so no point stays where it was.
  const Points original = pickDrop->longRangePickPoints;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    pickDrop->longRangePickPoints = original;
    pickDrop->ShufflePoints();
    const Points& shuffled = pickDrop->longRangePickPoints;
    // Rules out a lost or doubled point, which the slot-by-slot comparison below would miss.
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), original.begin()));
    // A shuffle that may leave an element in place would very likely fail here for some of the 20
    // seeds.
    for (size_t i = 0; i < original.size(); ++i) EXPECT_NE(shuffled[i], original[i]) << i;
  }
}

TEST_F(PickDropTest, FirstWaveSwitchesOnTheFirstShortPointAfterTheShuffle) {
  pickDrop->DeactivateAllPoints();
  SV::currentWave = 1;
  pickDrop->GetPickUpPoint();
  // Proves that the shuffle ran, as it moves each point of a list this long. The next check proves
  // the order: had the point been switched on before the shuffle, it would have moved away from
  // slot 0.
  EXPECT_NE(pickDrop->shortRangePickPoints[0]->gameObject().name(), "short_0");
  EXPECT_TRUE(FirstOnly(pickDrop->shortRangePickPoints, 1));
  EXPECT_EQ(ActiveCount(pickDrop->midRangePickPoints) + ActiveCount(pickDrop->longRangePickPoints),
            0);
}

// Each drop-off list carries decoys named like the numbers of the other ranges, so only the
// right list can produce the expected point.
class DropLookupTest : public PickDropTest {
 protected:
  // The base SetUp must come first because it creates pickDrop. The points are then switched off
  // by hand, as no frame does it in these tests.
  void SetUp() override {
    PickDropTest::SetUp();
    pickDrop->shortRangeDropPoints = Named({"5", "999", "1000", "5"});
    pickDrop->midRangeDropPoints = Named({"999", "1000", "3000"});
    pickDrop->longRangeDropPoints = Named({"1000", "2999", "3000"});
    pickDrop->DeactivateAllDropPoints();
  }
  Points Named(std::initializer_list<const char*> names) {
    Points points;
    for (const char* name : names) points.push_back(&world.CreateObject(name)->transform());
    return points;
  }
  // Returns indices and not a count, so a test can tell the right point from a decoy or from a
  // later point of the same name.
  std::vector<int> Active(const Points& points) {
    std::vector<int> active;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      if (points[i]->gameObject().activeSelf()) active.push_back(i);
    }
    return active;
  }
};

TEST_F(DropLookupTest, NumberChoosesTheListAndTheFirstPointOfThatName) {
  // The numbers sit at the edges of the ranges: 999 is the last short one, 1000 the first mid one
  // and 2999 the last long one. A 1000 looked up in the wrong list would open index 2 of the short
  // list or index 0 of the long one.
  pickDrop->ActivateDropPoint(999);
  EXPECT_EQ(Active(pickDrop->shortRangeDropPoints), std::vector<int>{1});
  EXPECT_TRUE(Active(pickDrop->midRangeDropPoints).empty());

  pickDrop->ActivateDropPoint(1000);
  EXPECT_EQ(Active(pickDrop->midRangeDropPoints), std::vector<int>{1});
  // Opening a point leaves those opened earlier on, so index 1 from the first call is still active
  // here.
  EXPECT_EQ(Active(pickDrop->shortRangeDropPoints), std::vector<int>{1});

  pickDrop->ActivateDropPoint(2999);
  EXPECT_EQ(Active(pickDrop->longRangeDropPoints), std::vector<int>{1});

  pickDrop->ActivateDropPoint(5);
  // Index 0 is the first "5" and index 1 remains from the 999 call. The second "5", at index 3,
  // stays off.
  EXPECT_EQ(Active(pickDrop->shortRangeDropPoints), (std::vector<int>{0, 1}));
}

TEST_F(DropLookupTest, NumbersBeyondTheRangesOrWithoutAPointOpenNothing) {
  // 3000 has a point of that name in both the mid and long lists, yet lies past the last range.
  // 1234 falls in the mid range but has no point. Neither may open anything, so one check after
  // both calls will do.
  pickDrop->ActivateDropPoint(3000);
  pickDrop->ActivateDropPoint(1234);
  EXPECT_TRUE(Active(pickDrop->shortRangeDropPoints).empty());
  EXPECT_TRUE(Active(pickDrop->midRangeDropPoints).empty());
  EXPECT_TRUE(Active(pickDrop->longRangeDropPoints).empty());
}

}  // namespace
