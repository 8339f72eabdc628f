// Set-up of the taxi: bad templates, cameras, sounds, skid marks and the companion's rules.
#include <gtest/gtest.h>

#include "DriveTestScene.h"
#include "HandBuiltVehicle.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/vehicle/CarControleScript.h"

namespace {

using vehicletest::DriveTestScene;
using SV = taxi::Controller_StaticValues;
using Z = taxi::ZorvikVehicleControllerFree;
using vehicletest::HandBuiltVehicle;

// The first number given to Build picks the wheel without a collider, the second the wheel without
// a model, and -1 leaves none out. Here wheel 3 lacks both, and only the collider message may
// appear.
TEST_F(HandBuiltVehicle, MissingColliderLogsTheFirstMessageAndSwitchesOff) {
  engine::LogCapture log;
  Build(3, 3);
  EXPECT_TRUE(log.Contains(Z::kMissingWheelsMessage));
  EXPECT_FALSE(log.Contains(Z::kMissingWheelMeshesMessage));
  EXPECT_FALSE(car->activeSelf());
  world.Frame(1 / 60.0f);  // the scene still runs
}

TEST_F(HandBuiltVehicle, MissingModelLogsTheSecondMessage) {
  engine::LogCapture log;
  Build(-1, 1);
  EXPECT_TRUE(log.Contains(Z::kMissingWheelMeshesMessage));
  EXPECT_FALSE(car->activeSelf());
}

TEST_F(HandBuiltVehicle, CompleteVehicleRunsWithoutCamerasOrSkidShader) {
  engine::LogCapture log;
  Z* controller = Build(-1, -1);
  EXPECT_TRUE(car->activeSelf());
  for (int i = 0; i < 30; ++i) world.Frame(1 / 60.0f);
  EXPECT_TRUE(controller->isInsideTheCar);
  // Without a skid shader no material is made, and no object named "SkidMesh", wheel, car appears
  // in the scene either. The vehicle stays active all the same.
  EXPECT_FALSE(controller->skidMarksEnabled());
  EXPECT_EQ(controller->skidMaterial(), nullptr);
  EXPECT_EQ(world.Find("SkidMesh Wheel0 Car"), nullptr);
  EXPECT_NE(world.Find("Car/doorPos"), nullptr);
  EXPECT_EQ(log.Count("No camera"), 0);
}

TEST_F(HandBuiltVehicle, EngineStartsOneAndAHalfSecondsAfterSetUp) {
  Z* controller = Build(-1, -1);
  // 60 frames make 1.0 s, still short of the 1.5 s delay; the 40 below bring the total to about
  // 1.67 s. Both checks keep clear of the limit, so rounding in the summed frame times cannot tip
  // them.
  for (int i = 0; i < 60; ++i) world.Frame(1 / 60.0f);
  EXPECT_FALSE(controller->engineRunning());
  for (int i = 0; i < 40; ++i) world.Frame(1 / 60.0f);
  EXPECT_TRUE(controller->engineRunning());
}

// Adds nothing to the fixture, but gives the tests below a suite name of their own.
class TaxiOnTestScene : public DriveTestScene {};

TEST_F(TaxiOnTestScene, PublishesSpeedAndGearAndHoldsStillAtRest) {
  Settle();
  EXPECT_EQ(SV::carGear, 1);
  EXPECT_NEAR(SV::carSpeed, taxi->KMh, 1e-4f);
  EXPECT_TRUE(taxi->isBraking());
  // At rest each wheel is held with a torque of 1.5 times the vehicle's mass, though no brake key
  // is pressed.
  for (auto* w : taxi->_wheels.InOrder()) {
    EXPECT_FLOAT_EQ(w->wheelCollider->brakeTorque, taxi->_vehicleSettings.vehicleMass * 1.5f);
  }
  EXPECT_NEAR(taxi->downForceTarget(), taxi->_vehicleSettings.vehicleMass * 2, 60);
  EXPECT_FLOAT_EQ(body->drag, 0.001f);
}

TEST_F(TaxiOnTestScene, PausedGameFreezesTheThrottle) {
  Settle();
  // The state changes before the key goes down, so no frame sees the throttle pressed during play.
  // The key then stays held, and the input climbs from exactly 0 to 1 only once play resumes.
  SV::currentGameState = SV::GAME_PAUSE;
  SV::isAccPressed = true;
  Frames(30);
  EXPECT_EQ(taxi->verticalInput(), 0);
  SV::currentGameState = SV::GAME_PLAY;
  Frames(30);
  EXPECT_FLOAT_EQ(taxi->verticalInput(), 1);
}

TEST_F(TaxiOnTestScene, TheFollowCameraPutsTheTaxiOnLayerTwoAndTracksIt) {
  Settle();
  EXPECT_EQ(car->layer(), 2);
  // The child that carries the collider must change layer together with the car's root object.
  EXPECT_EQ(world.Find("Car/BodyCollider")->layer(), 2);
  engine::Camera* camera = taxi->_cameras.cameras[0]._camera;
  EXPECT_EQ(camera->transform().parent(), nullptr) << "the live follow camera is detached";
  EXPECT_EQ(camera->gameObject().tag(), "MainCamera");
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
  SV::isAccPressed = true;
  Frames(180);
  EXPECT_LT(engine::Vector3::Distance(camera->transform().position(), car->transform().position()),
            12);
}

TEST_F(TaxiOnTestScene, HardCorneringLaysSkidMarksFromTheFirstRingPair) {
  // One frame is enough for the set-up to create the material and the mesh. The two assertions end
  // the test early if it did not, before the mesh is dereferenced.
  Frames(1);
  ASSERT_NE(taxi->skidMaterial(), nullptr);
  ASSERT_NE(world.Find("SkidMesh RR_Collider Car"), nullptr);
  EXPECT_EQ(taxi->skidRingPosition(2), 0);
  // A reference, not a copy, so the checks at the end see what the drive has written into the mesh
  // since.
  const auto& mesh = *taxi->_wheels.rightRearWheel.rendSKDmarks;
  EXPECT_EQ(mesh.vertexCount(), 1200);
  // 1200 vertices are 600 pairs, and with two triangles (six indices) to a pair that gives 600 * 6
  // = 3600 indices.
  EXPECT_EQ(mesh.triangles().size(), 3600u);

  // 0 means that no pair has been seen yet. Wheels may already slip while the taxi speeds up, so
  // both runs below watch for the first value other than 0.
  int firstRing = 0;
  SV::isAccPressed = true;
  RunUntil(20, [&] {
    if (firstRing == 0) firstRing = taxi->skidRingPosition(2);
    return Mph() > 45;
  });
  // Above 45 mph the throttle is released, and steering right and braking together force the rear
  // wheel to slide.
  SV::isAccPressed = false;
  SV::isPressed = true;
  SV::isRightPressed = true;
  SV::isBrakePressed = true;
  RunUntil(5, [&] {
    if (firstRing == 0) firstRing = taxi->skidRingPosition(2);
    return taxi->_wheels.rightRearWheel.generateSkidBool;
  });
  Frames(20);
  // The position is sampled only inside the two runs. If the first pair was laid in the 20 frames
  // after them, its value is unknown and this check is passed over.
  if (firstRing != 0) {
    EXPECT_EQ(firstRing, 1202) << "the first pair lands at 1201 and 1200, wrapped to 1 and 0";
  }
  EXPECT_NE(mesh.vertices()[0], engine::Vector3());
  EXPECT_NE(mesh.vertices()[1], engine::Vector3());
  bool anyTriangle = false;
  for (size_t i = 0; i + 2 < mesh.triangles().size(); i += 3) {
    const auto* t = &mesh.triangles()[i];
    // A triangle that repeats an index has no area and draws nothing, so at least one must have
    // three different corners.
    if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) anyTriangle = true;
  }
  EXPECT_TRUE(anyTriangle);
}

TEST(CompanionDistance, CountsTheWholeMetresOfAKilometreAtAnyFrameRate) {
  constexpr float kSpeed = 50 / 3.6f;  // m/s
  // At 50 km/h a frame covers about 0.23 m at 60 frames a second and 0.46 m at 30. Cutting each
  // step to whole metres would count nothing, so the fraction has to be carried from call to call.
  for (float frame : {1 / 60.0f, 1 / 30.0f}) {
    float carried = 0;
    int total = 0;
    for (int i = 0; i < static_cast<int>(1000 / (kSpeed * frame)); ++i) {
      total += taxi::CarControleScript::TakeWholeMetres(carried, kSpeed * frame);
    }
    EXPECT_NEAR(total, 1000, 3) << "frame " << frame << " s";
    // What is left over after a call is less than a metre; otherwise a whole metre was held back.
    EXPECT_GE(carried, 0);
    EXPECT_LT(carried, 1);
  }
}

TEST_F(TaxiOnTestScene, CompanionCountsTheDistanceDriven) {
  Settle();
  // Cleared after settling, so that movement while the taxi comes to rest on its wheels is not
  // counted.
  SV::totalDistance = 0;
  SV::isAccPressed = true;
  float driven = 0;  // m, the body's speed summed over the frames
  for (int i = 0; i < 600; ++i) {
    world.Frame(kFrame);
    driven += body->velocity().magnitude() * kFrame;
  }
  // Without this a taxi that never moved would pass, with 0 m counted against 0 m driven.
  ASSERT_GT(driven, 50);
  EXPECT_NEAR(SV::totalDistance, driven, 2);
}

TEST_F(TaxiOnTestScene, CompanionPaysJumpsAndKeepsAPendingPopUp) {
  // The bonus is 20 points for each second in the air, but only for jumps longer than 0.5 s: 0.55
  // s pays 11 and 2 s pays 40, while 0.5 s itself pays nothing instead of 10.
  EXPECT_EQ(taxi::CarControleScript::JumpBonus(0.5f), 0);
  EXPECT_EQ(taxi::CarControleScript::JumpBonus(0.55f), 11);
  EXPECT_EQ(taxi::CarControleScript::JumpBonus(2.0f), 40);
  Settle();
  auto* companion = car->GetComponent<taxi::CarControleScript>();
  car->transform().SetPosition(car->transform().position() + engine::Vector3(0, 12, 0));
  SV::showScorePrompt = true;
  SV::scorePromptValue = 5;
  const int before = SV::currentScore;
  bool wasInAir = false;
  RunUntil(5, [&] {
    SV::currentTime += kFrame;  // the play clock's holder is not in this scene
    // Remembers that the taxi has been in the air. Before take-off isJump is also false, so
    // testing it alone would end the run at once instead of at the landing.
    wasInAir = wasInAir || companion->isJump;
    return wasInAir && !companion->isJump;
  });
  EXPECT_TRUE(wasInAir);
  // At 20 points a second, more than 20 points means more than one second in the air.
  EXPECT_GT(SV::currentScore, before + 20);
  EXPECT_FLOAT_EQ(SV::scorePromptValue, 5) << "a pending pop-up is left alone";
}

TEST_F(TaxiOnTestScene, CompanionCountsEveryContactPointAndPaints) {
  Settle();
  auto* companion = car->GetComponent<taxi::CarControleScript>();
  engine::Collision collision;
  collision.gameObject = world.Find("Ground");
  collision.contacts.resize(3);
  const int crashes = SV::totalCrash;
  SV::currentGameState = SV::GAME_OVER;
  companion->OnCollisionEnter(collision);
  // One collision with three contact points adds 3, not 1, and does so in the GAME_OVER state too.
  EXPECT_EQ(SV::totalCrash, crashes + 3);
  // This local name hides the fixture's rigid body for the rest of the test.
  auto* body = world.Find("Car/Body")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(body->material().mainTexture, nullptr);
  EXPECT_EQ(body->material().mainTexture->resourcePath, "Texture/car_1") << "carTexture 0 is car_1";
}

int CountObjects(const engine::World& world, const std::string& name) {
  int count = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  world.ForEachObject([&](engine::GameObject& o) { count += o.name() == name; });
  return count;
}

// A crash leaves a spark and an impact sound at each contact point, only while the player's
// sound setting is on, and both are gone a few seconds later.
TEST_F(TaxiOnTestScene, CrashSparksAndSoundsFollowTheSoundSettingAndGoAway) {
  engine::PreferenceStore store{""};
  struct StoreInUse {
    explicit StoreInUse(engine::PreferenceStore* s) { engine::PlayerPrefs::SetStore(s); }
    // Declared after the store, this guard is destroyed before it, so PlayerPrefs lets go of the
    // store while it still exists, even when an assertion leaves the test early.
    ~StoreInUse() { engine::PlayerPrefs::SetStore(nullptr); }
  } inUse(&store);
  for (int soundSetting : {1, 0}) {
    SCOPED_TRACE(soundSetting);
    // The setting is written before the scene loads, so the companion of the new scene starts with
    // it.
    engine::PlayerPrefs::SetInt("isSound", soundSetting);
    world.LoadSceneNow("Scene_DriveTest");
    // Loading replaces the scene's objects, so the fixture's pointer has to be looked up again.
    car = world.Find("Car");
    Frames(2);
    auto* companion = car->GetComponent<taxi::CarControleScript>();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->isSound, soundSetting);
    engine::Collision collision;
    collision.gameObject = world.Find("Ground");
    collision.contacts.resize(2);
    companion->OnCollisionEnter(collision);
    Frames(1);
    // Two contact points give two sparks under either setting; only the impact sounds depend on
    // it.
    EXPECT_EQ(CountObjects(world, "Spark(Clone)"), 2);
    EXPECT_EQ(CountObjects(world, "CollisionSound(Clone)"), soundSetting == 1 ? 2 : 0);
    Frames(180);
    EXPECT_EQ(CountObjects(world, "Spark(Clone)"), 0);
    EXPECT_EQ(CountObjects(world, "CollisionSound(Clone)"), 0);
  }
}

}  // namespace
