#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace inputtest {

// Runs a check inside Update, where game code reads input; edges last only for that frame.
class Probe : public engine::Behaviour {
  TAXI_COMPONENT(Probe)

 public:
  std::function<void()> check;
  void Update() override {
    if (check) check();
  }
};

// A headless world with the input system, starting from no input at all.
class InputFixture : public ::testing::Test {
 protected:
  InputFixture() {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    world.AddSubsystem(input);
    probe = world.CreateObject("probe")->AddComponent<Probe>();
  }
  ~InputFixture() override {
    world.RemoveSubsystem(input);
    engine::Input::Reset();
    engine::DrivingInput::Reset();
  }

  // One frame; `check` runs in its Update.
  void Frame(std::function<void()> check = {}, float dt = 1.0f / 60.0f) {
    probe->check = std::move(check);
    world.Frame(dt);
    probe->check = {};
  }

  engine::World world;
  engine::InputSystem input;
  Probe* probe = nullptr;
};

}  // namespace inputtest
