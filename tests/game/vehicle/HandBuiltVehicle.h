#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/state/Controller_StaticValues.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace vehicletest {

// A vehicle built in code, so single parts can be left out or added.
class HandBuiltVehicle : public ::testing::Test {
 protected:
  using Z = taxi::ZorvikVehicleControllerFree;
  // Runs inside the build, before the controller wakes; returns further objects it made.
  using Extra = std::function<std::vector<engine::GameObject*>(Z&)>;

  HandBuiltVehicle() {
    engine::Time::Reset();
    taxi::Controller_StaticValues::ResetSharedValues();
    world.AddSubsystem(physics);
  }
  ~HandBuiltVehicle() override {
    world.RemoveSubsystem(physics);
    engine::Time::Reset();
  }

  // Four wheels; `missingCollider` / `missingMesh` name a wheel (0..3) left without it.
  Z* Build(int missingCollider = -1, int missingMesh = -1, const Extra& extra = {}) {
    world.BeginBatch();
    car = world.CreateObject("Car");
    car->AddComponent<engine::Rigidbody>();
    auto* controller = car->AddComponent<Z>();
    auto wheels = controller->_wheels.InOrder();
    for (int i = 0; i < 4; ++i) {
      auto* holder = world.CreateObject("Wheel" + std::to_string(i), &car->transform());
      if (i != missingCollider) {
        wheels[i]->wheelCollider = holder->AddComponent<engine::WheelCollider>();
      }
      auto* model = world.CreateObject("Model" + std::to_string(i), &car->transform());
      if (i != missingMesh) wheels[i]->wheelMesh = &model->transform();
    }
    std::vector<engine::GameObject*> roots = {car};
    if (extra) {
      for (engine::GameObject* made : extra(*controller)) roots.push_back(made);
    }
    world.EndBatch(roots);
    return controller;
  }

  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* car = nullptr;
};

}  // namespace vehicletest
