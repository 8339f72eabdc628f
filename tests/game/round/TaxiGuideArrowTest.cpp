/*
 * Checks which zone the taxi's guide arrow picks and how it looks and aims in the real city. The
 * choice is tested alone, on four bare zones in an empty world, through the static Choose. The
 * scene tests load the city, wait for the first wave and then compare the arrow's heading with the
 * open pick-up or drop-off zone. They move the taxi and switch zones by hand instead of driving,
 * then run some frames so that the arrow and camera can follow.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/round/Controller_CustomerLocation.h"
#include "game/round/Controller_PickDrop.h"
#include "game/round/TaxiGuideArrow.h"
#include "tests/game/round/GameSceneFixture.h"

namespace roundtest {
namespace {

using engine::Transform;
using engine::Vector3;
using taxi::TaxiGuideArrow;

// Four zones along the x axis at 10, 40, 45 and 100 m; `open` says which are switched on.
class ChooseTest : public ::testing::Test {
 protected:
  ChooseTest() {
    for (float x : {10.0f, 40.0f, 45.0f, 100.0f}) {
      engine::GameObject* zone = world.CreateObject("Zone");
      zone->transform().SetPosition({x, 0, 0});
      zones.push_back(&zone->transform());
    }
  }
  // Sets every zone's switch anew, so calls do not depend on each other; `open` needs an entry for
  // each zone. The 20 passed on lies between the two leads tested below: a zone 5 m nearer does
  // not displace the current one, a zone 60 m nearer does.
  Transform* Choose(std::vector<bool> open, Vector3 from, Transform* current) {
    for (size_t i = 0; i < zones.size(); ++i) zones[i]->gameObject().SetActive(open[i]);
    return TaxiGuideArrow::Choose(zones, from, current, 20);
  }
  engine::World world;
  std::vector<Transform*> zones;
};

TEST_F(ChooseTest, TheNearestOpenZoneUnlessTheCurrentOneIsAboutAsNear) {
  EXPECT_EQ(Choose({true, true, true, true}, {0, 3, 0}, nullptr), zones[0]) << "heights count not";
  EXPECT_EQ(Choose({false, true, true, true}, {0, 0, 0}, nullptr), zones[1]);
  EXPECT_EQ(Choose({false, true, true, true}, {0, 0, 0}, zones[2]), zones[2]) << "5 m nearer";
  EXPECT_EQ(Choose({false, true, true, true}, {0, 0, 0}, zones[3]), zones[1]) << "60 m nearer";
  EXPECT_EQ(Choose({false, true, false, true}, {0, 0, 0}, zones[2]), zones[1]) << "served";
  EXPECT_EQ(Choose({false, false, false, false}, {0, 0, 0}, zones[1]), nullptr);
}

// The guide arrow in the generated city, as a player sees it through the taxi's follow camera.
class GuideArrowSceneTest : public GameSceneFixture {
 protected:
  // The base set-up must come first, as it prepares the store, the physics and the start-up scene
  // that the city relies on. RunUntil also returns when its second runs out, hence the check of
  // the wave after it.
  void SetUp() override {
    GameSceneFixture::SetUp();
    LoadCity();
    car = &world.Find("Car")->transform();
    pickDrop = world.Find("Controller_PickDrop")->GetComponent<taxi::Controller_PickDrop>();
    engine::GameObject* guide = world.Find("Car/GuideArrow");
    ASSERT_NE(guide, nullptr) << "the arrow rides on the taxi";
    arrow = &guide->transform();
    pointer = arrow->Find(TaxiGuideArrow::kPointerName);
    ASSERT_NE(pointer, nullptr);
    world.Frame(kFrame);  // the screens come up; the player closes them
    SV::currentGameState = SV::GAME_PLAY;
    RunUntil(1, [] { return SV::currentWave == 1; });
    ASSERT_EQ(SV::currentWave, 1);
  }
  // How well the arrow points at `zone` on the ground: 1 dead on.
  float Aim(const Transform& zone) const {
    // Height is dropped from both directions, so the arrow's place above the taxi and its tilt do
    // not count. The result is the cosine of the angle between them: 0.99 allows about 8 degrees.
    Vector3 to = zone.position() - arrow->position();
    Vector3 look = arrow->forward();
    return Vector3::Dot(Vector3(to.x, 0, to.z).normalized(),
                        Vector3(look.x, 0, look.z).normalized());
  }
  Transform* OpenPickUp() const {
    for (Transform* zone : pickDrop->shortRangePickPoints) {
      if (zone->gameObject().activeInHierarchy()) return zone;
    }
    return nullptr;
  }
  Transform* car = nullptr;
  Transform* arrow = nullptr;
  Transform* pointer = nullptr;
  taxi::Controller_PickDrop* pickDrop = nullptr;
};

TEST_F(GuideArrowSceneTest, RidesAboveTheTaxiInTheFollowCamerasView) {
  Transform* pickUp = OpenPickUp();
  ASSERT_NE(pickUp, nullptr);
  // Across town, a minute into the round.
  car->SetPosition(car->position() + Vector3(-150, 0, 160));
  // The condition never holds, so the full 3 s run and the camera can catch up with a jump of
  // about 219 m.
  RunUntil(3, [] { return false; });
  // In the taxi's own space, so the limits hold whichever way it faces: x is sideways, y up and z
  // forward.
  const Vector3 offset = car->InverseTransformPoint(arrow->position());
  EXPECT_NEAR(offset.x, 0, 0.01f);
  EXPECT_GT(offset.y, 1.8f) << "above the cabin";
  EXPECT_GT(offset.z, 1.0f) << "over the bonnet";
  EXPECT_GT(Aim(*pickUp), 0.99f);

  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vector3 onScreen = camera->WorldToScreenPoint(pointer->position());
  EXPECT_GT(onScreen.z, 0) << "in front of the camera";
  EXPECT_GT(onScreen.x, 0.3f * engine::Screen::width);
  EXPECT_LT(onScreen.x, 0.7f * engine::Screen::width);
  EXPECT_GT(onScreen.y, 0.5f * engine::Screen::height) << "above the middle, where the taxi is";
  EXPECT_LT(onScreen.y, 0.8f * engine::Screen::height) << "below the speed and gear read-outs";
  // The pointer's dial leans back towards the camera behind the taxi, so it is not seen edge on.
  const Vector3 toCamera = (camera->transform().position() - pointer->position()).normalized();
  // A dot product of unit vectors above 0.5 means the dial's normal is within 60 degrees of the
  // camera.
  EXPECT_GT(Vector3::Dot(pointer->up(), toCamera), 0.5f);
}

TEST_F(GuideArrowSceneTest, PointsAtTheOpenDropOffOnceACustomerIsOnBoard) {
  Transform* pickUp = OpenPickUp();
  ASSERT_NE(pickUp, nullptr);
  RunUntil(0.1f, [] { return false; });
  EXPECT_GT(Aim(*pickUp), 0.99f);
  // Does by hand what boarding leads to: the drop-off belonging to this customer's id opens and
  // the pick-up zone closes.
  pickDrop->ActivateDropPoint(
      pickUp->gameObject().GetComponent<taxi::Controller_CustomerLocation>()->id);
  pickUp->gameObject().SetActive(false);
  Transform* dropOff = nullptr;
  for (Transform* zone : pickDrop->shortRangeDropPoints) {
    if (zone->gameObject().activeInHierarchy()) dropOff = zone;
  }
  ASSERT_NE(dropOff, nullptr);
  // About six frames, in which the arrow must have swung round to the new target.
  RunUntil(0.1f, [] { return false; });
  EXPECT_GT(Aim(*dropOff), 0.99f);
}

}  // namespace
}  // namespace roundtest
