/*
 * Drives a traffic car's per-frame rules with hand-set velocity, time step and obstacles, and
 * reads the result from its wheels and counters. The fixture builds the car, lets one frame start
 * it and then switches to play; from there Step calls Update directly. An Update covers steering
 * to the path, torque from speed, obstacle rays that count hits in flag and can replace the
 * steering, and timers that make a slow car reverse or respawn. The flag carries over to the next
 * frame. Game state and score are static, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/CarAI.h"

namespace {

using SV = taxi::Controller_StaticValues;
constexpr float kFrame = 1.0f / 60.0f;  // s
// The neutral wheel angle is 180, not 0: smaller values steer towards +x, larger ones towards -x.
constexpr float kStraight = 180;        // degrees on the steered wheels

// A floating car at the origin facing +z, its rules stepped by hand, so velocity and
// obstacles are exactly what a case sets.
class CarAITest : public ::testing::Test {
 protected:
  // Wheels and path are assigned inside the batch, before the first frame starts the car.
  // deltaTime is then set by hand, because calling Update directly does not advance the clock.
  CarAITest() {
    engine::Time::Reset();
    SV::ResetSharedValues();
    world.AddSubsystem(physics);
    world.BeginBatch();
    car = world.CreateObject("TrafficCar");
    body = car->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    ai = car->AddComponent<taxi::CarAI>();
    engine::WheelCollider** wheels[] = {&ai->wheelFL, &ai->wheelFR, &ai->wheelRL, &ai->wheelRR};
    for (int i = 0; i < 4; ++i) {
      auto* holder = world.CreateObject("Wheel" + std::to_string(i), &car->transform());
      *wheels[i] = holder->AddComponent<engine::WheelCollider>();
    }
    farAhead = world.CreateObject("FarAhead");
    // A node 500 m straight ahead keeps path steering neutral and is too far away to be reached.
    farAhead->transform().SetPosition({0, 0, 500});
    ai->path = {&farAhead->transform()};
    world.EndBatch({car, farAhead});
    world.Frame(kFrame);  // starts the car; not in play yet
    SV::currentGameState = SV::GAME_PLAY;
    engine::Time::deltaTime = kFrame;
  }
  ~CarAITest() override { world.RemoveSubsystem(physics); }

  // Adds a cube with the given edge length, centred on the point. The zero-length frame makes it
  // visible to the rays but also changes deltaTime, so the value in use is put back for the next
  // Step.
  engine::GameObject* Box(engine::Vector3 at, float size = 0.6f, std::string tag = "Untagged",
                          float yaw = 0) {
    auto* box = world.CreateObject("Obstacle");
    box->SetTag(std::move(tag));
    box->transform().SetPosition(at);
    box->transform().SetEulerAngles({0, yaw, 0});
    box->AddComponent<engine::BoxCollider>()->size = {size, size, size};
    const float frameTime = engine::Time::deltaTime;
    world.Frame(0);  // joins the physics world
    engine::Time::deltaTime = frameTime;
    return box;
  }
  void SetKmh(float kmh) { body->SetVelocity({0, 0, kmh / 3.6f}); }
  // Keeps the body at the set velocity: frames run the car's rules only.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ai->Update();
  }
  // Reads the left front wheel; the path steering test checks that the right one gets the same
  // angle.
  float Steer() const { return ai->wheelFL->steerAngle; }

  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* car = nullptr;
  engine::GameObject* farAhead = nullptr;
  engine::Rigidbody* body = nullptr;
  taxi::CarAI* ai = nullptr;
};

TEST_F(CarAITest, OutOfPlayNothingChanges) {
  for (auto state : {SV::GAME_PAUSE, SV::GAME_OVER, SV::GAME_IDLE}) {
    SV::currentGameState = state;
    // 7 and 3 are marks that the driving rules would not write. The car stands still, so in play
    // these 200 frames, 3.3 s, would run both timers.
    ai->wheelRL->motorTorque = 7;
    ai->wheelFL->steerAngle = 3;
    Step(200);
    EXPECT_EQ(ai->wheelRL->motorTorque, 7);
    EXPECT_EQ(Steer(), 3);
    EXPECT_EQ(ai->reverCounter, 0);
    EXPECT_EQ(ai->respawnCounter, 0);
  }
}

TEST_F(CarAITest, PathSteerAngleIs180MinusGainTimesSideShare) {
  // The angle is 180 - 15 * x / horizontal distance: x = 100 gives 165 and x = -100 gives 195. If
  // the height of -4 were counted, the last case would come out at 194.988 and miss the 0.001
  // tolerance.
  struct Case {
    engine::Vector3 node;
    float angle;
  } cases[] = {{{0, 3, 100}, 180}, {{100, 0, 0}, 165}, {{-100, -4, 0}, 195}};
  for (const Case& c : cases) {
    farAhead->transform().SetPosition(c.node);
    SetKmh(30);
    Step();
    EXPECT_NEAR(ai->wheelFL->steerAngle, c.angle, 1e-3f);
    EXPECT_NEAR(ai->wheelFR->steerAngle, c.angle, 1e-3f);
    EXPECT_EQ(ai->target, &farAhead->transform());
  }
}

TEST_F(CarAITest, ReachingTheLastNodeWrapsToNodeZero) {
  auto* first = world.CreateObject("First");
  first->transform().SetPosition({0, 0, 300});
  auto* last = world.CreateObject("Last");
  last->transform().SetPosition({0, 0, 19.5f});
  ai->path = {&first->transform(), &last->transform()};
  // Starts on the last of two nodes. At 19.5 m it is near enough to count as reached, and the next
  // index, 2, has to wrap to 0.
  ai->currentPathObj = 1;
  SetKmh(30);
  Step();
  EXPECT_EQ(ai->currentPathObj, 0);
  Step();
  EXPECT_EQ(ai->currentPathObj, 0);  // node 0 is 300 m away
}

struct SpeedCase {
  float kmh;
  bool obstacleAhead;
  // Expected on both rear wheels, as is the brake torque.
  float motor;
  float brake;
};
class CarAISpeedTest : public CarAITest, public ::testing::WithParamInterface<SpeedCase> {};

// The limit is inclusive: 150 km/h still drives with torque 50 and 151 does not. The box at z = 8
// has its near face at 7.7 m, in the way of the centre ray, and that hit gives brake torque 10 at
// either speed.
TEST_P(CarAISpeedTest, TopSpeedAndRayOneDecideTorques) {
  const SpeedCase c = GetParam();
  if (c.obstacleAhead) Box({0, 0, 8});
  SetKmh(c.kmh);
  Step();
  EXPECT_EQ(ai->currentSpeed, c.kmh);
  for (auto* wheel : {ai->wheelRL, ai->wheelRR}) {
    EXPECT_EQ(wheel->motorTorque, c.motor);
    EXPECT_EQ(wheel->brakeTorque, c.brake);
  }
  EXPECT_EQ(ai->wheelFL->motorTorque, 0);  // front wheels are never driven
  EXPECT_EQ(ai->flag, c.obstacleAhead ? 1 : 0);
}
// At 151 on a clear road the brake ends at 0, while the terrain test below ends at 10 for the same
// speed: what ray 1 meets decides the final brake.
INSTANTIATE_TEST_SUITE_P(Speeds, CarAISpeedTest,
                         ::testing::Values(SpeedCase{150, false, 50, 0},
                                           SpeedCase{150, true, 50, 10},
                                           SpeedCase{151, false, 0, 0},
                                           SpeedCase{151, true, 0, 10}));

TEST_F(CarAITest, InSectorLeavesTorquesAlone) {
  // At 200 km/h the speed control would write 0. The 3 surviving shows that it was skipped inside
  // a sector, while the speed reading is still updated.
  ai->inSector = true;
  ai->wheelRL->motorTorque = 3;
  SetKmh(200);
  Step();
  EXPECT_EQ(ai->wheelRL->motorTorque, 3);
  EXPECT_EQ(ai->currentSpeed, 200);
}

TEST_F(CarAITest, ObstacleAheadSkipsPathSteeringNextFrame) {
  farAhead->transform().SetPosition({100, 0, 0});  // path steering would give 165
  Box({0, 0, 8});
  SetKmh(30);
  Step();
  EXPECT_EQ(ai->flag, 1);
  // The flag left by the previous frame decides whether this one steers to the path. The moved
  // node would ask for 195, but the result has to be 170.
  farAhead->transform().SetPosition({-100, 0, 0});
  Step();
  EXPECT_NEAR(Steer(), kStraight - 10, 1e-3f);  // avoidance only: ray 8 sees a face with x = 0
}

// Car at the origin facing +z: the forward rays start 5 m ahead, 5 m to either side.
struct RayCase {
  const char* name;
  std::vector<engine::Vector3> boxes;
  // Expected number of counted hits, which can be lower than the number of boxes when one ray's
  // hit rules out another ray.
  int flag;
  float sensitivity;  // the avoidance steer is 180 - 10 x this
  // A yaw of 30 turns the near face's normal to about (-0.5, 0, -0.87). Its negative x flips the
  // centre ray's steer from 170 to 190.
  float yaw = 0;      // of the boxes, degrees
};
class CarAIRayTest : public CarAITest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(CarAIRayTest, RaysCountHitsAndSetSensitivity) {
  const RayCase c = GetParam();
  farAhead->transform().SetPosition({100, 0, 100});  // path steering would not give 180
  for (engine::Vector3 at : c.boxes) Box(at, 0.6f, "Untagged", c.yaw);
  SetKmh(30);
  Step();
  EXPECT_EQ(ai->flag, c.flag);
  EXPECT_NEAR(Steer(), kStraight - 10 * c.sensitivity, 1e-3f);
}
// Front hits weigh 1, angled and side hits 0.5, negative on the right, and the weights add up:
// front right with side left is -1 + 0.5 = -0.5, which steers to 185. An angled ray counts only
// when the straight ray on its side met nothing. The centre ray picks the direction when the sides
// sum to 0, as in RightAndLeftSides, where -0.5 and 0.5 cancel and the box ahead gives 1.
INSTANTIATE_TEST_SUITE_P(
    Rays, CarAIRayTest,
    ::testing::Values(RayCase{"CentreFacingCar", {{0, 0, 8}}, 1, 1},
                      RayCase{"CentreFacingNegativeX", {{0, 0, 8}}, 1, -1, 30},
                      RayCase{"FrontRight", {{5, 0, 8}}, 1, -1},
                      RayCase{"AngledRight", {{7.2f, 0, 8.6f}}, 1, -0.5f},
                      RayCase{"FrontLeft", {{-5, 0, 8}}, 1, 1},
                      RayCase{"AngledLeft", {{-7.2f, 0, 8.6f}}, 1, 0.5f},
                      RayCase{"SideRight", {{3, 0, 0}}, 1, -0.5f},
                      RayCase{"SideLeft", {{-3, 0, 0}}, 1, 0.5f},
                      RayCase{"FrontRightAndLeftCancel", {{5, 0, 8}, {-5, 0, 8}}, 2, 0},
                      RayCase{"StraightRayHidesAngledOne", {{5, 0, 8}, {7.2f, 0, 8.6f}}, 1, -1},
                      RayCase{"RightAndLeftSides", {{3, 0, 0}, {-3, 0, 0}, {0, 0, 8}}, 3, 1},
                      RayCase{"FrontRightAndSideLeft", {{5, 0, 8}, {-3, 0, 0}}, 2, -0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarAITest, TerrainIsNoObstacleToAnyRay) {
  farAhead->transform().SetPosition({100, 0, 100});
  for (engine::Vector3 at :
       {engine::Vector3{0, 0, 8}, engine::Vector3{5, 0, 8}, engine::Vector3{-5, 0, 8},
        engine::Vector3{3, 0, 0}, engine::Vector3{-3, 0, 0}, engine::Vector3{7.2f, 0, 8.6f},
        engine::Vector3{-7.2f, 0, 8.6f}}) {
    Box(at, 0.6f, "Terrain");
  }
  SetKmh(151);
  Step();
  EXPECT_EQ(ai->flag, 0);
  // Terrain on ray 1 leaves the brake that the speed control put on.
  EXPECT_EQ(ai->wheelRL->brakeTorque, 10);
  // The side share is 100 / 141.4 = 0.7071, so the path asks for about 169.4; a counted hit would
  // have replaced that angle.
  EXPECT_NEAR(Steer(), kStraight - 15 * 0.7071f, 1e-2f);  // path steering only
}

// The taxi stands on the layer its follow camera's casts skip, and zones are triggers.
TEST_F(CarAITest, RaysSeeSolidsOnEveryLayerButNoTriggers) {
  struct Case {
    const char* name;
    int layer;
    bool trigger;
    int flag;
  };
  for (const Case c :
       {Case{"default layer", 0, false, 1},
        Case{"ignore-raycast layer", engine::LayerMask::kIgnoreRaycastLayer, false, 1},
        Case{"trigger", 0, true, 0}}) {
    engine::GameObject* box = Box({0, 0, 8});
    box->SetLayer(c.layer);
    box->GetComponent<engine::BoxCollider>()->SetTrigger(c.trigger);
    SetKmh(30);
    Step();
    EXPECT_EQ(ai->flag, c.flag) << c.name;
    world.Destroy(*box);
    // The zero-length frame lets the destroyed box leave before the next case adds its own. It
    // changes deltaTime, which is therefore restored as in Box.
    world.Frame(0);
    engine::Time::deltaTime = kFrame;
  }
}

// The terrain box is not counted, yet its hit still rules out the angled ray on that side, so the
// untagged box goes unseen.
TEST_F(CarAITest, TerrainOnAStraightRayHidesItsAngledRay) {
  Box({5, 0, 8}, 0.6f, "Terrain");
  Box({7.2f, 0, 8.6f});
  SetKmh(30);
  Step();
  EXPECT_EQ(ai->flag, 0);
}

TEST_F(CarAITest, SlowCarReversesInSpells) {
  // A quarter second is exact in binary, so the limits fall on whole frames. Frame 8 reaches 2 s
  // and starts reversing, frames 8 to 13 make up the 1.5 s spell, and frames 14 to 21 add another
  // 2 s and start the next one.
  engine::Time::deltaTime = 0.25f;  // s, exact sums of whole frames
  SetKmh(3.6f);                     // 1 m/s: slow, but not still enough to respawn
  Step(7);
  EXPECT_FALSE(ai->reversing);
  Step();  // 2 s slow
  EXPECT_TRUE(ai->reversing);
  Step();
  EXPECT_EQ(ai->wheelRL->motorTorque, -50);
  EXPECT_EQ(ai->wheelRR->motorTorque, -50);
  // Mirrored avoidance: an obstacle front right now steers as if it were on the left.
  Box({5, 0, 8});
  // Driving forwards, this box gives 190; in reverse the sign flips and gives 170.
  Step();
  EXPECT_NEAR(Steer(), kStraight - 10, 1e-3f);
  Step(3);  // the 1.5 s spell counted its first frame too
  EXPECT_FALSE(ai->reversing);
  Step();
  EXPECT_EQ(ai->wheelRL->motorTorque, 50);
  EXPECT_NEAR(Steer(), kStraight + 10, 1e-3f);
  Step(6);
  EXPECT_FALSE(ai->reversing);
  Step();
  EXPECT_TRUE(ai->reversing);  // still blocked: a new spell 2 s after the last
}

TEST_F(CarAITest, AnyFastFrameResetsTheWaitToReverse) {
  SetKmh(3.6f);
  // 100 frames are 1.67 s, short of the 2 s limit. Without the reset, the two slow stretches would
  // add up to 3.3 s and start a reverse.
  Step(100);
  SetKmh(7.2f);  // 2 m/s
  Step();
  EXPECT_EQ(ai->reverCounter, 0);
  SetKmh(3.6f);
  Step(100);
  EXPECT_FALSE(ai->reversing);
}

TEST_F(CarAITest, RespawnCounterSurvivesMotionAndPutsTheCarBackAtThePreviousNode) {
  auto* previous = world.CreateObject("Previous");
  previous->transform().SetPosition({30, 1, -40});
  ai->path = {&previous->transform(), &farAhead->transform()};
  ai->currentPathObj = 1;
  car->transform().SetEulerAngles({5, 70, 12});
  body->SetVelocity({0, 0, 0.1f});
  // Still time adds up across the drive: 3 s here, then 60 fast frames that leave it unchanged,
  // then 119 frames up to 4.98 s. One more frame reaches 5 s and triggers the respawn.
  Step(180);  // 3 s nearly still
  body->SetVelocity({0, 0, 5});
  Step(60);
  EXPECT_NEAR(ai->respawnCounter, 3, 1e-3f);
  body->SetVelocity({0, 0, 0.1f});
  Step(119);
  EXPECT_EQ(car->transform().position(), engine::Vector3::zero());
  Step();
  EXPECT_EQ(ai->respawnCounter, 0);
  const engine::Vector3 placed = car->transform().position();
  EXPECT_FLOAT_EQ(placed.x, 30);
  EXPECT_FLOAT_EQ(placed.z, -40);
  // The node's own height of 1 is not part of the sum, which would otherwise come to 5.
  EXPECT_FLOAT_EQ(placed.y, 4);  // lifted twice by 2 m
  // The yaw of 70 and the tilt set above must both be gone, so the car restarts upright and facing
  // +z.
  EXPECT_TRUE(car->transform().rotation() == engine::Quaternion::identity());
}

TEST_F(CarAITest, RespawnAtNodeZeroGoesToTheLastNode) {
  auto* last = world.CreateObject("Last");
  last->transform().SetPosition({-12, 0, 7});
  ai->path = {&farAhead->transform(), &last->transform()};
  body->SetVelocity({0, 0, 0});
  // 300 frames of 1/60 s reach the 5 s limit. The node before index 0 is the last one, so the car
  // has to land at x = -12.
  Step(300);
  EXPECT_FLOAT_EQ(car->transform().position().x, -12);
}

struct HitCase {
  const char* name;
  bool onChildOfCar;
  bool promptShowing;
  // Expected points for one hit; the test makes two.
  int score;
  // 7 is the value set before the hits, so a case expecting 7 says that the prompt was left as it
  // was.
  float promptValue;
};
class CarAIHitTest : public CarAITest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CarAIHitTest, HittingTheTaxiEarnsFifty) {
  const HitCase c = GetParam();
  auto* other = world.CreateObject(c.name);
  engine::Collision collision;
  collision.gameObject = other;
  if (c.onChildOfCar) {
    // The hit object is then a child with a different name, so the rule has to look at the
    // rigidbody's object. With no rigidbody set, the hit object's own name counts.
    collision.rigidbody = other->AddComponent<engine::Rigidbody>();
    collision.gameObject = world.CreateObject("BodyCollider", &other->transform());
  }
  SV::currentScore = 100;
  SV::showScorePrompt = c.promptShowing;
  SV::scorePromptValue = 7;
  ai->OnCollisionEnter(collision);
  // The second hit scores again, 100 + 2 * 50 = 200, but the prompt holds 50 and not 100: while a
  // prompt is showing, a hit does not change its value.
  ai->OnCollisionEnter(collision);
  EXPECT_EQ(SV::currentScore, 100 + 2 * c.score);
  EXPECT_EQ(SV::scorePromptValue, c.promptValue);
  EXPECT_EQ(SV::showScorePrompt, c.promptShowing || c.score > 0);
}
// The name has to match exactly. Lower case, a numbered suffix or a trailing space makes it
// another object that earns nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, CarAIHitTest,
    ::testing::Values(HitCase{"Car", false, false, 50, 50}, HitCase{"Car", false, true, 50, 7},
                      HitCase{"Car", true, false, 50, 50}, HitCase{"car", false, false, 0, 7},
                      HitCase{"Car (1)", false, false, 0, 7}, HitCase{"Car ", true, false, 0, 7}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so other
      // characters are replaced and the index is added at the end.
      std::string name = info.param.name;
      for (char& ch : name) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name + (info.param.onChildOfCar ? "_child" : "") +
             (info.param.promptShowing ? "_prompt" : "") + "_" + std::to_string(info.index);
    });

}  // namespace
