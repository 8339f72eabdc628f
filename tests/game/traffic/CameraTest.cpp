/*
 * Checks two follower cameras by moving a target and reading where the camera ends up. The
 * CarCamera tests set a velocity on the taxi's body and call FixedUpdate and LateUpdate by hand,
 * so the taxi stays at the origin and expected positions are plain offsets. The CamSmoothFollow
 * tests run whole world frames instead and move the target's transform before each one. Both
 * fixtures reset the shared clock first, because it outlives a single test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/CamSmoothFollow.h"
#include "game/traffic/CarCamera.h"

namespace {

using SV = taxi::Controller_StaticValues;

class CarCameraTest : public ::testing::Test {
 protected:
  CarCameraTest() {
    engine::Time::Reset();
    SV::ResetSharedValues();
    world.AddSubsystem(physics);
    world.BeginBatch();
    taxiObject = world.CreateObject("Car");
    body = taxiObject->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    auto* cameraObject = world.CreateObject("ChaseCamera");
    camera = cameraObject->AddComponent<engine::Camera>();
    chase = cameraObject->AddComponent<taxi::CarCamera>();
    world.EndBatch({taxiObject, cameraObject});
    world.Frame(0);
  }
  // physics is declared before world, so world is destroyed first; the subsystem is taken out
  // while both still exist.
  ~CarCameraTest() override { world.RemoveSubsystem(physics); }
  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* taxiObject = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Camera* camera = nullptr;
  taxi::CarCamera* chase = nullptr;
};

TEST_F(CarCameraTest, FieldOfViewWidensWithSpeedFromAFloor) {
  // The expected views fit 55 + 17 * speed / 70, held between 58.4 and 72: 35 gives 63.5, while
  // 13.9 would give 58.38 and is raised to the floor.
  const std::pair<float, float> cases[] = {
      {0, 58.4f}, {13.9f, 58.4f}, {35, 63.5f}, {70, 72}, {120, 72}};
  for (const auto& [speed, view] : cases) {
    body->SetVelocity({speed, 0, 0});
    chase->LateUpdate();
    EXPECT_NEAR(camera->fieldOfView, view, 1e-3f) << speed;
  }
}

TEST_F(CarCameraTest, AtRestSitsBehindTheTaxiOnTheNegativeZSide) {
  // The fixture never assigns target, so the camera has to have found the taxi by itself during
  // set-up.
  EXPECT_EQ(chase->target, &taxiObject->transform());
  SV::carSpeed = 0;
  chase->LateUpdate();
  const engine::Vector3 p = chase->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.y, 1.5f, 1e-4f);
  EXPECT_NEAR(p.z, -9, 1e-4f);  // 7.5 m trailing plus 1.5 m behind the taxi's back
  EXPECT_NEAR(engine::Vector3::Angle(chase->transform().forward(), engine::Vector3::forward()), 0,
              1e-2f);
}

TEST_F(CarCameraTest, TrailsTheSmoothedTravelDirection) {
  body->SetVelocity({10, 0, 0});
  engine::Time::deltaTime = 0.02f;  // s, one physics step
  // 200 steps of 0.02 s are 4 s, enough for the smoothed direction to settle on +x. The 7.5 m
  // trail then lies along x, while the 1.5 m offset stays behind the taxi's own back on z.
  for (int i = 0; i < 200; ++i) chase->FixedUpdate();
  SV::carSpeed = 20;
  chase->LateUpdate();
  const engine::Vector3 p = chase->transform().position();
  EXPECT_NEAR(p.x, -7.5f, 1e-2f);
  EXPECT_NEAR(p.z, -1.5f, 1e-2f);
}

class CamSmoothFollowTest : public ::testing::Test {
 protected:
  CamSmoothFollowTest() {
    engine::Time::Reset();
    world.BeginBatch();
    target = world.CreateObject("Target");
    auto* cameraObject = world.CreateObject("FollowCamera");
    follow = cameraObject->AddComponent<taxi::CamSmoothFollow>();
    follow->target = &target->transform();
    world.EndBatch({target, cameraObject});
  }
  // Moves the target before the frame runs, by the same time step the frame uses, so the follower
  // sees exactly this velocity.
  void Drive(engine::Vector3 velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      target->transform().Translate(velocity * kFrame, engine::Space::World);
      world.Frame(kFrame);
    }
  }
  static constexpr float kFrame = 1.0f / 60.0f;
  engine::World world;
  engine::GameObject* target = nullptr;
  taxi::CamSmoothFollow* follow = nullptr;
};

TEST_F(CamSmoothFollowTest, SlowTargetKeepsItsLastTravelDirection) {
  Drive({10, 0, 0}, 120);
  const float yaw = follow->wantedRotationAngle;
  EXPECT_NEAR(yaw, 90, 1);
  // The new travel direction would be 180 degrees, but 0.5 m/s is too slow to count, so the angle
  // must stay exactly as it was.
  Drive({0, 0, -0.5f}, 120);
  EXPECT_EQ(follow->wantedRotationAngle, yaw);
}

TEST_F(CamSmoothFollowTest, HeadingModeFollowsTheHeadingWhenDrivingBackwards) {
  follow->followVelocity = false;
  target->transform().SetEulerAngles({0, 30, 0});
  // Travel points to 210 degrees here, so a result of 30 shows that the heading decides. The 300
  // frames, 5 s, let the camera settle 5 m away, measured without height.
  Drive(-target->transform().forward() * 10, 300);
  EXPECT_NEAR(follow->wantedRotationAngle, 30, 1e-3f);
  EXPECT_NEAR(follow->transform().eulerAngles().y, 30, 1);
  const engine::Vector3 offset = follow->transform().position() - target->transform().position();
  EXPECT_NEAR(engine::Vector3(offset.x, 0, offset.z).magnitude(), 5, 0.05f);
}

}  // namespace
