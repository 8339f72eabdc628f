/*
 * Checks the mini-map's sizes, its mapping from ground to pixels, the markers it draws and the
 * timing of its pulse. The fixture puts one car, one pick-up and one drop-off in a world and runs
 * a zero-length frame before each test. Geometry tests then ask the map for positions and
 * rectangles, while drawing tests run one GUI pass and count or measure the quads in the draw
 * list. Drawing depends on the shared game state, so those tests set it first; the base fixture
 * resets it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/GUI.h"
#include "game/round/MiniMapScript.h"
#include "tests/game/round/RoundFixture.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using taxi::MiniMapScript;

namespace {

// A 1280 x 720 screen: the map is 384 x 216 px at (25.6, 64.8), icons 40.96 px.
class MiniMapTest : public RoundFixture {
 protected:
  // The screen size, the car and both point lists are in place before the frame, so the map's
  // first frame sees them all. No line here sets the map's player; SizesFollowTheScreen expects
  // the map to have found the car itself.
  void SetUp() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    car = world.CreateObject("Car");
    pick = world.CreateObject("Pick");
    drop = world.CreateObject("Drop");
    map = world.CreateObject("MiniMap")->AddComponent<MiniMapScript>();
    map->pickPoints = {&pick->transform()};
    map->dropPoints = {&drop->transform()};
    world.Frame(0);
  }

  // The quads one GUI pass of the map draws.
  size_t QuadsDrawn() {
    // The frame is begun and ended around OnGUI so that the draw list holds this pass alone. A
    // quad is four vertices: 16 positions make 4 quads.
    engine::GUI::BeginFrame();
    map->OnGUI();
    engine::GUI::EndFrame();
    return engine::GUI::drawList().positions.size() / 4;
  }

  engine::GameObject* car = nullptr;
  engine::GameObject* pick = nullptr;
  engine::GameObject* drop = nullptr;
  MiniMapScript* map = nullptr;
};

TEST_F(MiniMapTest, SizesFollowTheScreen) {
  EXPECT_FLOAT_EQ(map->mapWidth, 384);
  EXPECT_FLOAT_EQ(map->mapHeight, 216);
  EXPECT_FLOAT_EQ(map->mapOffSetX, 25.6f);
  EXPECT_FLOAT_EQ(map->mapOffSetY, 64.8f);
  EXPECT_FLOAT_EQ(map->iconSize, 40.96f);
  EXPECT_FLOAT_EQ(map->iconHalfSize, 20.48f);
  EXPECT_EQ(map->player, &car->transform());
}

struct MappingCase {
  Vector3 world;
  Vector2 onMap;  // px from the map box's top-left corner
};

class MiniMapMappingTest : public MiniMapTest, public ::testing::WithParamInterface<MappingCase> {};

// The ground is 500 units a side and height is ignored. For (250, 0, 125), x is 250 / 500 * 384 =
// 192 and y is 216 - 125 / 500 * 216 = 162, because z grows upwards on the map while pixels grow
// downwards.
TEST_P(MiniMapMappingTest, GroundPlaneMapsLinearlyWithZUp) {
  const Vector2 at = map->MapPosition(GetParam().world);
  EXPECT_NEAR(at.x, GetParam().onMap.x, 1e-3f);
  EXPECT_NEAR(at.y, GetParam().onMap.y, 1e-3f);
}

// The last case lies outside the ground and is not clamped: z = 600 gives 216 - 259.2 = -43.2.
INSTANTIATE_TEST_SUITE_P(Corners, MiniMapMappingTest,
                         ::testing::Values(MappingCase{{0, 7, 0}, {0, 216}},
                                           MappingCase{{500, 0, 500}, {384, 0}},
                                           MappingCase{{250, 0, 125}, {192, 162}},
                                           MappingCase{{-50, 0, 600}, {-38.4f, -43.2f}}));

// 100 * 200 / 500 = 40: position times map size over world size.
TEST_F(MiniMapTest, GetMapPosScalesOneAxis) {
  EXPECT_FLOAT_EQ(MiniMapScript::GetMapPos(100, 200, 500), 40);
}

// Icon rectangles are in screen pixels, so the map's offset is added, unlike in MapPosition.
TEST_F(MiniMapTest, APointAtTheOriginIsCentredOnTheBottomLeftCorner) {
  const Rect icon = map->PointIconRect({0, 0, 0});
  EXPECT_FLOAT_EQ(icon.center().x, map->mapOffSetX);
  EXPECT_FLOAT_EQ(icon.center().y, map->mapOffSetY + map->mapHeight);
  EXPECT_FLOAT_EQ(icon.width, map->iconSize);
}

TEST_F(MiniMapTest, ExtraPixelsGrowThePointIconsFromTheirCorner) {
  map->x = 6;
  const Rect icon = map->PointIconRect({100, 0, 100});
  EXPECT_FLOAT_EQ(icon.width, map->iconSize + 6);
  // 100 of 500 units is 76.8 of 384 px. The left edge stays half a normal icon away from there, so
  // the 6 extra pixels all go to the right.
  EXPECT_FLOAT_EQ(icon.x, map->mapOffSetX + 76.8f - map->iconHalfSize);
}

TEST_F(MiniMapTest, TaxiIconIsHalfSizeAroundAQuarterOffset) {
  // The icon is 20.48 px wide and starts 10.24 px before the point, which keeps it centred on the
  // taxi.
  const Rect icon = map->PlayerIconRect({500, 0, 0});
  EXPECT_FLOAT_EQ(icon.width, map->iconSize * 0.5f);
  EXPECT_FLOAT_EQ(icon.x, map->mapOffSetX + 384 - map->iconHalfSize * 0.5f);
  EXPECT_FLOAT_EQ(icon.y, map->mapOffSetY + 216 - map->iconHalfSize * 0.5f);
}

TEST_F(MiniMapTest, DrawsOnlyInPlay) {
  for (std::uint8_t state :
       {SV::GAME_PAUSE, SV::GAME_IDLE, SV::GAME_OVER, SV::NOT_IN_SCENE, SV::NONE}) {
    SV::currentGameState = state;
    EXPECT_EQ(QuadsDrawn(), 0u) << int(state);
  }
  SV::currentGameState = SV::GAME_PLAY;
  EXPECT_EQ(QuadsDrawn(), 4u);  // box, taxi, one pick-up, one drop-off in phase 1
}

TEST_F(MiniMapTest, MarksOnlyOpenPointsAndLayersThePulse) {
  SV::currentGameState = SV::GAME_PLAY;
  // A pick-up counts when active in the hierarchy, a drop-off by its own flag.
  engine::GameObject* closedParent = world.CreateObject("Closed");
  pick->transform().SetParent(&closedParent->transform());
  closedParent->SetActive(false);
  EXPECT_EQ(QuadsDrawn(), 3u);
  // The drop-off is now inactive through its parent, yet still drawn, since its own flag is on.
  // Only switching off that flag leaves the box and the taxi alone.
  drop->transform().SetParent(&closedParent->transform());
  EXPECT_EQ(QuadsDrawn(), 3u);
  drop->SetActive(false);
  EXPECT_EQ(QuadsDrawn(), 2u);
  closedParent->SetActive(true);
  drop->SetActive(true);
  // Each open point draws as many quads as the phase number, so phase 2 gives box + taxi + 2
  // points * 2 = 6.
  map->currentNumber = 2;
  EXPECT_EQ(QuadsDrawn(), 2u + 2 * 2);
  map->currentNumber = 3;
  EXPECT_EQ(QuadsDrawn(), 2u + 2 * 3);
}

TEST_F(MiniMapTest, DrawsThePointWhereItStands) {
  SV::currentGameState = SV::GAME_PLAY;
  // With no drop-offs and no taxi, the pass draws just the box and the pick-up, 8 vertices. The
  // box comes first, so vertices 4 to 7 are the icon, and their smallest x and y give its top-left
  // corner.
  map->dropPoints.clear();
  car->SetActive(false);
  map->player = nullptr;
  pick->transform().SetPosition({250, 0, 125});
  engine::GUI::BeginFrame();
  map->OnGUI();
  engine::GUI::EndFrame();
  const auto& positions = engine::GUI::drawList().positions;
  ASSERT_EQ(positions.size(), 8u);
  float minX = 1e9f, minY = 1e9f;
  for (size_t i = 4; i < 8; ++i) {
    minX = std::min(minX, positions[i].x);
    minY = std::min(minY, positions[i].y);
  }
  EXPECT_NEAR(minX, 25.6f + 192 - 20.48f, 1e-3f);
  EXPECT_NEAR(minY, 64.8f + 162 - 20.48f, 1e-3f);
}

TEST_F(MiniMapTest, PulseRunsHalfASecondPerPhaseOnPhysicsTime) {
  // About 26 steps of 0.02 s a phase: 1.8 s see the three phases and the first again.
  std::vector<int> phases;
  for (int step = 0; step < 90; ++step) {
    // FixedUpdate is called without a world frame here, so the step length has to be set by hand.
    engine::Time::deltaTime = 0.02f;
    map->FixedUpdate();
    if (phases.empty() || phases.back() != map->currentNumber) phases.push_back(map->currentNumber);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 1}));
  map->currentNumber = 1;
  map->time = 0;
  // 0.75 s is past the first half second but short of the second, so the pulse stands in phase 2.
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.25f);  // through the fixed steps
  EXPECT_EQ(map->currentNumber, 2);
}

}  // namespace
