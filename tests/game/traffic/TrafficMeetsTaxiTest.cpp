// A traffic car meets the player's standing taxi on a straight road. Both come from their
// templates, so the taxi's follow camera has put the taxi on the layer that its line cast
// skips before the traffic car looks for it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/CarAI.h"

namespace {

using SV = taxi::Controller_StaticValues;

struct Meeting {
  const char* name;
  float behind;      // m from the taxi's origin back to the traffic car's at the start
  float startSpeed;  // m/s along the road
  float seconds;     // watched, less than the traffic car's wait before a respawn
  bool staysBehind;  // false: it may steer round the taxi into the free lane beside it
};

class TrafficMeetsTaxiTest : public ::testing::TestWithParam<Meeting> {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;      // s
  static constexpr float kSpawnHeight = 1.15f;       // m, the city's height for a traffic car
  static constexpr float kTaxiHalfLength = 2.2f;     // m, the taxi's body box
  static constexpr float kTrafficHalfLength = 2.1f;  // m, the traffic car's body box

  void SetUp() override {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    SV::ResetSharedValues();
    engine::Log::SetQuiet(true);
    world.AddSubsystem(physics);
    world.BeginBatch();
    auto* ground = world.CreateObject("Ground");
    ground->SetTag("Terrain");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {100, 1, 400};
    auto* farAhead = world.CreateObject("FarAhead");
    farAhead->transform().SetPosition({0, 0, 1000});
    world.EndBatch({ground, farAhead});

    auto taxiTemplate = engine::Resources::Load<engine::Template>("templates/Taxi");
    auto trafficTemplate = engine::Resources::Load<engine::Template>("templates/TrafficCar");
    ASSERT_NE(taxiTemplate, nullptr);
    ASSERT_NE(trafficTemplate, nullptr);
    taxi = engine::Instantiate(*taxiTemplate, {0, 0.3f, 0}, engine::Quaternion::identity());
    ASSERT_NE(taxi, nullptr);
    SV::currentGameState = SV::GAME_PLAY;
    SV::currentControl = 2;  // buttons; none is pressed, so the taxi stands
    for (int frame = 0; frame < 90; ++frame) world.Frame(kFrame);  // settles on its wheels
    traffic = engine::Instantiate(*trafficTemplate, {0, kSpawnHeight, -GetParam().behind},
                                  engine::Quaternion::identity());
    ASSERT_NE(traffic, nullptr);
    ai = traffic->GetComponent<taxi::CarAI>();
    ASSERT_NE(ai, nullptr);
    ai->path = {&farAhead->transform()};
    traffic->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, GetParam().startSpeed});
  }
  void TearDown() override {
    world.RemoveSubsystem(physics);
    engine::Log::SetQuiet(false);
  }

  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* taxi = nullptr;
  engine::GameObject* traffic = nullptr;
  taxi::CarAI* ai = nullptr;
};

// It brakes and stands short of the taxi, or at speed brakes and steers round it, and never
// pushes it; the follow camera meanwhile stays at its anchor.
TEST_P(TrafficMeetsTaxiTest, ATrafficCarBehindTheStandingTaxiStopsShortOfIt) {
  const Meeting meeting = GetParam();
  EXPECT_EQ(taxi->layer(), engine::LayerMask::kIgnoreRaycastLayer);
  const engine::Vector3 parked = taxi->transform().position();
  float closestGap = 1e9f;  // m between the bumpers
  for (float t = 0; t < meeting.seconds; t += kFrame) {
    world.Frame(kFrame);
    const float front = traffic->transform().position().z + kTrafficHalfLength;
    closestGap = std::fmin(closestGap, parked.z - kTaxiHalfLength - front);
  }
  EXPECT_LT(engine::Vector3::Distance(taxi->transform().position(), parked), 0.1f)
      << "the taxi was pushed";
  if (meeting.staysBehind) {
    EXPECT_GT(closestGap, 0.3f);
  }

  // The camera's line cast from the taxi to its anchor passes through the taxi's own body.
  const engine::Transform* anchor = taxi->transform().Find("positionCameraFollow0");
  const engine::GameObject* camera = world.Find("TaxiCamera");  // detached while in use
  ASSERT_NE(anchor, nullptr);
  ASSERT_NE(camera, nullptr);
  EXPECT_LT(engine::Vector3::Distance(camera->transform().position(), anchor->position()), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Meetings, TrafficMeetsTaxiTest,
                         ::testing::Values(Meeting{"ComingUpAtCruisingSpeed", 40, 11, 10, false},
                                           Meeting{"StartingFromRestWithinSensorReach", 10, 0, 4.5f,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
