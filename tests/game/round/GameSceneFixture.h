#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/round/Autopilot.h"
#include "game/round/Controller_Main.h"
#include "game/state/Controller_StaticValues.h"

namespace roundtest {

// The generated city with its physics, loaded as the game does it on a fresh store for a scene
// opened by name: the start-up scene with the run-long objects (the shared-state holder runs
// the play clock) first, then "Scene_Game".
class GameSceneFixture : public ::testing::Test {
 protected:
  using SV = taxi::Controller_StaticValues;
  static constexpr float kFrame = 1.0f / 60.0f;  // s

  void SetUp() override {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    SV::ResetSharedValues();
    taxi::Controller_Main::showHighScorePrompt = false;
    engine::Log::SetQuiet(true);
    storePath = std::filesystem::temp_directory_path() /
                ("taxi-city-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    std::filesystem::remove(storePath);
    store = std::make_unique<engine::PreferenceStore>(storePath.string());
    engine::PlayerPrefs::SetStore(store.get());
    world.AddSubsystem(physics);
    // As the app boots for a scene opened by name: no consent, no splash scene.
    taxi::PrivacyPolicy::askOnStart = false;
    world.LoadSceneNow("Scene_Engine");
    world.CancelSceneLoad();
    world.Frame(kFrame);
  }
  // Loads the city; `wave` is the wave it starts, as a won round leaves it for the next load.
  void LoadCity(int wave = 1) {
    SV::switchToWave = wave;
    world.LoadSceneNow("Scene_Game");
  }
  void TearDown() override {
    taxi::Autopilot::enabled = false;
    taxi::PrivacyPolicy::askOnStart = true;
    world.RemoveSubsystem(physics);
    engine::PlayerPrefs::SetStore(nullptr);
    store.reset();
    std::filesystem::remove(storePath);
    SV::ResetSharedValues();
    engine::Log::SetQuiet(false);
  }

  // Runs frames until `done` holds or `seconds` of game time pass; returns the time taken (s).
  float RunUntil(float seconds, const std::function<bool()>& done) {
    float t = 0;
    while (t < seconds && !done()) {
      world.Frame(kFrame);
      t += kFrame;
    }
    return t;
  }

  std::filesystem::path storePath;
  std::unique_ptr<engine::PreferenceStore> store;
  engine::PhysicsWorld physics;
  engine::World world;
};

}  // namespace roundtest
