/*
 * Gives the economy tests a clean world, a preference store and short helpers for acting on scene
 * objects by path. A test usually adds the holder, loads a scene, runs frames and then reads
 * widgets or stored values. Time, input, shared values and the store pointer are static, so the
 * constructor resets them before each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/UILabel.h"
#include "game/economy/StoreManagerScript_ANDROID.h"
#include "game/state/Controller_StaticValues.h"

using SV = taxi::Controller_StaticValues;
using Bridge = taxi::StoreManagerScript_ANDROID;

// A fresh world and an in-memory preference store with the shared holder, as the first scene
// leaves them; the shared and class-level values are back to a new run's afterwards.
class EconomyFixture : public ::testing::Test {
 protected:
  EconomyFixture() {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    engine::Input::Reset();
    engine::InputFrame::Reset();
    SV::ResetSharedValues();
    Bridge::ResetClassValues();
    engine::PlayerPrefs::SetStore(&store);
  }
  ~EconomyFixture() override {
    SV::ResetSharedValues();
    Bridge::ResetClassValues();
    engine::Input::Reset();
    // Detaches the store before it is destroyed, so PlayerPrefs is not left pointing at a dead
    // object.
    engine::PlayerPrefs::SetStore(nullptr);
  }

  void AddHolder() {
    engine::GameObject* holder = world.CreateObject("Controller_StaticValues");
    holder->AddComponent<engine::AudioSource>();
    holder->AddComponent<SV>();
  }
  // The objects of a scene file, as a load builds them.
  void LoadScene(const std::string& name) { world.LoadSceneNow(name); }

  // A missing object fails the test but does not stop it, and null is returned; Shown, Text and
  // Call therefore check the result.
  engine::GameObject* At(const std::string& path) {
    engine::GameObject* found = engine::GameObject::Find(path);
    EXPECT_NE(found, nullptr) << path;
    return found;
  }
  bool Shown(const std::string& path) {
    engine::GameObject* found = At(path);
    return found && found->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::GameObject* found = At(path);
    auto* label = found ? found->GetComponent<engine::UILabel>() : nullptr;
    return label ? label->text() : "<no label>";
  }
  bool Call(const std::string& path, const std::string& handler,
            engine::GameObject* argument = nullptr) {
    engine::GameObject* found = At(path);
    // False when the object is missing; otherwise the result of SendMessage.
    return found && found->SendMessage(handler, argument);
  }
  void Key(const std::string& name) {
    // Closing the input frame first separates this press from earlier input. The press then lasts
    // one world frame, and the second close puts the release in a later input frame, so a repeated
    // key counts as a new press.
    engine::InputFrame::Close();
    engine::Input::InjectKey(name, true);
    world.Frame(0.02f);
    engine::InputFrame::Close();
    engine::Input::InjectKey(name, false);
  }

  engine::PreferenceStore store{""};
  // Declared after the store and so destroyed before it.
  engine::World world;
};
