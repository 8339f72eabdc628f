/*
 * Checks how a passenger's pick-up and destination are chosen among numbered groups of points, and
 * the time limits and figure poses that go with them. The group step is tested alone as a static
 * function of the shared direction and gap. The other tests build a small scene whose point
 * positions encode group and index, so the place of a beacon tells which point was drawn. A
 * pick-up is chosen before a destination, and the fare category must be set before the
 * destination, because the delivery time is taken from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/round/Controller_PositionFinder.h"
#include "tests/game/round/RoundFixture.h"

using taxi::Controller_PositionFinder;

namespace {

struct StepCase {
  int direction;
  int gap;
  int from;
  int expected;
};

class GroupWrapTest : public ::testing::TestWithParam<StepCase> {
 protected:
  // The direction and gap are static shared values that outlive the test, so they are reset for
  // whatever runs next.
  ~GroupWrapTest() override { SV::ResetSharedValues(); }
};

TEST_P(GroupWrapTest, StepsByTheGapAndWrapsByEleven) {
  SV::currentDirection = GetParam().direction;
  SV::currentGap = static_cast<std::uint8_t>(GetParam().gap);
  EXPECT_EQ(Controller_PositionFinder::StepGroup(GetParam().from), GetParam().expected);
}

// Direction 1 adds the gap and takes off 11 once the result passes 11: 10 + 3 = 13 gives 2, while
// 9 + 2 = 11 stays 11. Direction 2 subtracts and adds 11 below zero: 2 - 8 = -6 gives 5, while 3 -
// 3 = 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Groups, GroupWrapTest,
                         ::testing::Values(StepCase{1, 3, 10, 2}, StepCase{2, 8, 2, 5},
                                           StepCase{1, 1, 11, 1}, StepCase{2, 1, 0, 10},
                                           StepCase{1, 2, 9, 11}, StepCase{2, 3, 3, 0}));

// The twelve point groups, each point at x = 100 * group + point, z = 7, and the figure and
// beacons of the chooser.
class PositionFinderTest : public RoundFixture {
 protected:
  // The scene must be complete before the frame at the end, in which the finder looks up the
  // beacons and hides them. The encoding of x holds as long as a group has fewer than 100 points.
  void SetUp() override {
    for (int group = 0; group < Controller_PositionFinder::kGroupCount; ++group) {
      engine::GameObject* points = MakePath("Points_" + std::to_string(group));
      for (int i = 0; i < Controller_PositionFinder::kPointsDrawnFrom[group]; ++i) {
        engine::GameObject* point = world.CreateObject("p", &points->transform());
        // The height of 3 differs from the -11 and 0 expected of beacon and figure, so a height
        // copied unchanged from the point would be noticed.
        point->transform().SetPosition({100.0f * group + i, 3, 7});
      }
    }
    source = MakePath("beacon_PickUp");
    destination = MakePath("beacon_Destination");
    lady = MakePath("Lady");
    figure = MakePath("Lady/Figure")->AddComponent<engine::MeshRenderer>();
    finder = world.CreateObject("PositionFinder")->AddComponent<Controller_PositionFinder>();
    finder->lady = lady;
    finder->tex_1 = std::make_shared<engine::Texture2D>(2, 2);
    finder->tex_2 = std::make_shared<engine::Texture2D>(2, 2);
    world.Frame(0);
  }
  // The group and point a beacon stands on, from its position.
  static std::pair<int, int> GroupAndPoint(engine::GameObject* object) {
    // Adding 0.5 rounds to the nearest whole number, so a float just under 103 still reads as
    // group 1, point 3 and not point 2.
    const int x = static_cast<int>(object->transform().position().x + 0.5f);
    return {x / 100, x % 100};
  }

  engine::GameObject* source = nullptr;
  engine::GameObject* destination = nullptr;
  engine::GameObject* lady = nullptr;
  engine::MeshRenderer* figure = nullptr;
  Controller_PositionFinder* finder = nullptr;
};

TEST_F(PositionFinderTest, FirstFrameFindsAndHidesBothBeacons) {
  EXPECT_EQ(finder->source, source);
  EXPECT_EQ(finder->destination, destination);
  EXPECT_FALSE(source->activeSelf());
  EXPECT_FALSE(destination->activeSelf());
}

TEST_F(PositionFinderTest, FirstPickUpIsInGroupOneWithTheFigurePosedAtThePoint) {
  // A fixed seed makes the draw repeatable. Which point it yields isn't written down here but read
  // back from the shared start point.
  engine::Random::InitState(7);
  finder->ChoosePickUp_Group();
  EXPECT_EQ(SV::currentStartPoint_Group, 1);
  EXPECT_EQ(GroupAndPoint(source), std::make_pair(1, SV::currentStartPoint));
  EXPECT_FLOAT_EQ(source->transform().position().y, -11);
  EXPECT_FLOAT_EQ(source->transform().position().z, 7);
  EXPECT_FLOAT_EQ(lady->transform().position().y, 0);
  EXPECT_FLOAT_EQ(finder->rot, 90);
  // The angle is read back from the transform's rotation, hence the tolerance; rot holds the plain
  // number.
  EXPECT_NEAR(lady->transform().eulerAngles().y, 90, 0.01f);
  EXPECT_TRUE(source->activeSelf() && lady->activeSelf());
  EXPECT_FALSE(destination->activeSelf());
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 120);
}

TEST_F(PositionFinderTest, FigureAlternatesItsTwoTextures) {
  finder->ChoosePickUp_Group();
  EXPECT_EQ(figure->material().mainTexture, finder->tex_2) << "texture number 1 is odd";
  finder->ChoosePickUp_Group();
  EXPECT_EQ(figure->material().mainTexture, finder->tex_1);
  // The number starts at 1 and goes up by one with each pick-up, so its parity picks the texture:
  // odd gives tex_2, even gives tex_1.
  EXPECT_EQ(finder->textureNumber, 3);
}

TEST_F(PositionFinderTest, FirstDestinationIsInGroupZeroAndThenFollowsTheStep) {
  finder->ChoosePickUp_Group();
  SV::currentCat = 4;
  finder->ChooseDestination_Group();
  EXPECT_FALSE(finder->firstTime);
  EXPECT_EQ(GroupAndPoint(destination), std::make_pair(0, SV::currentEndPoint));
  EXPECT_FLOAT_EQ(destination->transform().position().y, -11);
  EXPECT_TRUE(destination->activeSelf());
  EXPECT_FALSE(source->activeSelf() || lady->activeSelf());
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 150);
  EXPECT_FLOAT_EQ(SV::current_TimeLimit, 150);

  // Left adds the gap. The other direction would give 1 - 3 = -2, wrapped to 9, so the expected 4
  // also pins the sign.
  SV::currentDirection = SV::DIR_LEFT;
  SV::currentGap = 3;
  finder->ChooseDestination_Group();
  EXPECT_EQ(GroupAndPoint(destination).first, 4) << "end group 1 plus 3";
}

TEST_F(PositionFinderTest, DeliveryTimeByFareCategory) {
  const float times[] = {60, 90, 120, 150, 160, 170, 180, 190, 200};
  for (int cat = 1; cat <= 9; ++cat) {
    SV::currentCat = cat;
    finder->SetDeliveryTime();
    EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, times[cat - 1]) << cat;
    EXPECT_FLOAT_EQ(SV::current_TimeLimit, times[cat - 1]) << cat;
  }
  // 0 and 10 lie just outside the categories 1 to 9. The 7 is in no table entry, so it survives
  // only if neither call writes a time.
  for (int cat : {0, 10}) {
    SV::currentCat = cat;
    SV::currentRound_TimeLimit = SV::current_TimeLimit = 7;
    finder->SetDeliveryTime();
    finder->SetRoundTime();
    EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 7) << cat;
    EXPECT_FLOAT_EQ(SV::current_TimeLimit, 7) << cat;
  }
}

TEST_F(PositionFinderTest, FigureYawByGroupAndPointOrKeptForAPointWithoutOne) {
  finder->SetladyRotation(6, 1);
  EXPECT_FLOAT_EQ(finder->rot, 58);
  // Point 2 of group 0 has no yaw of its own, so the 58 from the call before must remain. The
  // order of these calls matters.
  finder->SetladyRotation(0, 2);
  EXPECT_FLOAT_EQ(finder->rot, 58);
  finder->SetladyRotation(10, 5);
  EXPECT_FLOAT_EQ(finder->rot, 210);
  finder->SetladyRotation(8, 0);
  EXPECT_FLOAT_EQ(finder->rot, 297);
}

}  // namespace
