/*
 * Gives each test its own world and puts the game's static values back to their initial state
 * before and after it, so money, game state or prompts cannot leak from one test into the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/round/Controller_Main.h"
#include "game/state/Controller_StaticValues.h"

using SV = taxi::Controller_StaticValues;

// A fresh world with the shared values as at class initialisation, restored afterwards.
class RoundFixture : public ::testing::Test {
 protected:
  RoundFixture() {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    SV::ResetSharedValues();
    taxi::Controller_Main::showHighScorePrompt = false;
  }
  ~RoundFixture() override {
    SV::ResetSharedValues();
    taxi::Controller_Main::showHighScorePrompt = false;
  }

  // The object at `path` ("UI Root/GamePlay/Timer"), made with every missing parent.
  engine::GameObject* MakePath(const std::string& path) {
    engine::GameObject* object = nullptr;
    size_t start = 0;
    // An end at path.size() makes the next start size + 1, which stops the loop after the last
    // name.
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string name = path.substr(start, end - start);
      engine::Transform* found = object ? object->transform().Find(name) : nullptr;
      if (!object) {
        engine::GameObject* root = world.Find(name);
        // A match that has a parent is turned down, so the first name stands only for a root
        // object.
        found = root && !root->transform().parent() ? &root->transform() : nullptr;
      }
      object = found ? &found->gameObject()
                     : world.CreateObject(name, object ? &object->transform() : nullptr);
      start = end + 1;
    }
    return object;
  }

  engine::World world;
};
