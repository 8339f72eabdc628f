#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/Device.h"
#include "engine/services/HostBridge.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/ads/AdEngine.h"
#include "game/promotion/Rateus_Handler.h"
#include "game/round/Controller_GUIController.h"
#include "game/round/Controller_Message.h"
#include "tests/game/round/RoundFixture.h"

// The game scene's objects around the UI (holder, taxi, ad manager, rate prompt, message line)
// and the UI itself from its template, included as the city scene includes it.
class GameUIFixture : public RoundFixture {
 protected:
  GameUIFixture() {
    engine::PlayerPrefs::SetStore(&store);
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    engine::InputFrame::Reset();
    host = engine::InstallDesktopHost(true);
  }
  ~GameUIFixture() override {
    engine::HostBridge::Clear();
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // Builds the scene; the UI's first frame runs in Begin.
 public:
  void SetUp() override {
    engine::GameObject* holder = world.CreateObject("Controller_StaticValues");
    holder->AddComponent<engine::AudioSource>();
    holder->AddComponent<SV>();
    car = world.CreateObject("Car")->AddComponent<engine::Rigidbody>();
    world.CreateObject("AdManager")->AddComponent<taxi::AdEngine>();
    world.CreateObject("Rate_Us")->AddComponent<taxi::Rateus_Handler>();
    world.CreateObject("Controller_Message")->AddComponent<taxi::Controller_Message>();
    uiRoot = BuildUI(nullptr);
    gui = uiRoot->GetComponent<taxi::Controller_GUIController>();
    ASSERT_NE(gui, nullptr);
  }

  engine::GameObject* BuildUI(engine::Transform* parent) {
    const nlohmann::json node = {{"template", "templates/GameUI"}, {"name", "UI Root"}};
    return engine::SceneLoader::BuildObject(world, node, "test", parent);
  }

  // The first frame with the given start-up values; pause-free play clock.
  void Begin(bool showTut, int isControlShow, int control = 1) {
    SV::showTut = showTut;
    SV::isControl_Show = isControlShow;
    SV::currentControl = control;
    world.Frame(0);
  }

  // Straight into play: no tutorial, no control options.
  void BeginPlay(int control = 1) { Begin(false, 0, control); }

  engine::World& scene() { return world; }
  engine::GameObject* At(const std::string& pathBelowRoot) {
    engine::Transform* found = uiRoot->transform().Find(pathBelowRoot);
    EXPECT_NE(found, nullptr) << pathBelowRoot;
    return found ? &found->gameObject() : nullptr;
  }
  bool Shown(const std::string& pathBelowRoot) {
    engine::GameObject* object = At(pathBelowRoot);
    return object && object->activeSelf();
  }
  float ScaleOf(const std::string& pathBelowRoot) {
    engine::GameObject* object = At(pathBelowRoot);
    return object ? object->transform().localScale().x : -1;
  }
  bool Call(const std::string& handler) { return uiRoot->SendMessage(handler); }
  // A key held down (or let go) before the next frame, which then runs.
  void Key(const std::string& name, bool down) {
    engine::InputFrame::Close();  // the input system's end of the last frame
    engine::Input::InjectKey(name, down);
    world.Frame(0);
  }

  engine::PreferenceStore store{""};
  std::shared_ptr<engine::DesktopHostActivity> host;
  engine::Rigidbody* car = nullptr;
  engine::GameObject* uiRoot = nullptr;
  taxi::Controller_GUIController* gui = nullptr;
};
