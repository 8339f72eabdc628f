#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Controller_StaticValues.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace vehicletest {

// The flat drive-test scene with its physics, driven only through the shared input flags.
class DriveTestScene : public ::testing::Test {
 protected:
  using SV = taxi::Controller_StaticValues;
  static constexpr float kFrame = 1.0f / 60.0f;  // s

  void SetUp() override {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    SV::ResetSharedValues();
    engine::Log::SetQuiet(true);
    world.AddSubsystem(physics);
    world.LoadSceneNow("Scene_DriveTest");
    car = world.Find("Car");
    ASSERT_NE(car, nullptr);
    taxi = car->GetComponent<taxi::ZorvikVehicleControllerFree>();
    body = car->GetComponent<engine::Rigidbody>();
    ASSERT_NE(taxi, nullptr);
    ASSERT_NE(body, nullptr);
    SV::currentGameState = SV::GAME_PLAY;
    SV::currentControl = 2;
  }
  void TearDown() override {
    world.RemoveSubsystem(physics);
    engine::Log::SetQuiet(false);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kFrame);
  }
  // Runs frames until `done` holds or `seconds` pass; returns the time taken (s).
  template <class Done>
  float RunUntil(float seconds, Done done) {
    float t = 0;
    while (t < seconds && !done()) {
      world.Frame(kFrame);
      t += kFrame;
    }
    return t;
  }
  float Mph() const { return body->velocity().magnitude() * 2.237f; }
  // Lets the engine start and the taxi settle on its wheels.
  void Settle() { Frames(120); }

  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* car = nullptr;
  taxi::ZorvikVehicleControllerFree* taxi = nullptr;
  engine::Rigidbody* body = nullptr;
};

}  // namespace vehicletest
