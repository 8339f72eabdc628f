#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/HostBridge.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "game/ads/RewardVideoCalling.h"
#include "game/economy/Daily_Bonus_Controller.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/promotion/veltrano_engine.h"
#include "game/round/Autopilot.h"
#include "game/state/Controller_StaticValues.h"

using SV = taxi::Controller_StaticValues;

// A fresh world on an empty in-memory store with the desktop host, the shared values and the
// start-up flags as at class initialisation; everything is put back afterwards.
class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    Restore();
    engine::PlayerPrefs::SetStore(&store);
    host = engine::InstallDesktopHost(true);
  }
  ~MenuFixture() override {
    engine::HostBridge::Clear();
    engine::PlayerPrefs::SetStore(nullptr);
    Restore();
  }

  static void Restore() {
    SV::ResetSharedValues();
    taxi::veltrano_engine::ResetClassValues();
    taxi::PrivacyPolicy::askOnStart = true;
    taxi::RewardVideoCalling::is_reward_btn = false;
    taxi::Autopilot::enabled = false;
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    engine::InputFrame::Reset();
  }

  // Today's bonus was taken on an earlier visit, so no panel covers the main menu.
  void TakeTodaysBonusEarlier() {
    store.SetString(taxi::Daily_Bonus_Controller::kVisitKey,
                    std::to_string(taxi::Daily_Bonus_Controller::ToLocalBinary(
                        taxi::Daily_Bonus_Controller::now())));
  }
  // Frames of `dt` seconds for `seconds` of time.
  void Run(float seconds, float dt = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.Frame(dt);
  }
  // A key pressed before the next frame, which then runs, and let go after it.
  void Tap(const std::string& key) {
    engine::InputFrame::Close();
    engine::Input::InjectKey(key, true);
    world.Frame(0.02f);
    engine::InputFrame::Close();
    engine::Input::InjectKey(key, false);
    world.Frame(0.02f);
  }
  void Back() {
    engine::InputFrame::Close();
    engine::Input::InjectBack();
    world.Frame(0.02f);
  }
  // Screen px, from the top left as the UI counts, of a point `local` UI units off an object's
  // centre.
  engine::Vector2 At(const std::string& path, engine::Vector3 local = engine::Vector3::zero()) {
    engine::GameObject* target = world.Find(path);
    EXPECT_NE(target, nullptr) << path;
    if (!target) return {};
    auto* ui = target->GetComponentInParent<engine::UIRoot>();
    return engine::Vector2(ui->LocalToScreen(target->transform()).MultiplyPoint3x4(local));
  }
  // The pointer pressed at `from` and let go at `to`, as the window delivers it.
  void Drag(engine::Vector2 from, engine::Vector2 to) {
    const float h = static_cast<float>(engine::Screen::height);
    engine::UIPointer& pointer = engine::UIPointer::current();
    for (bool down : {true, false}) {
      const engine::Vector2 at = down ? from : to;
      engine::InputFrame::Close();
      engine::Input::InjectPointer(at.x, h - at.y, down);
      pointer.Follow(at, down, down, !down);
      world.Frame(0.02f);
    }
    world.Frame(0.02f);
  }
  bool Shown(const std::string& path) {
    engine::GameObject* object = world.Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object && object->activeInHierarchy();
  }
  // The run-long objects of the first scene that the menus talk to, without the start-up.
  void MakeHolder() {
    engine::GameObject* holder = world.CreateObject("Controller_StaticValues");
    holder->AddComponent<engine::AudioSource>();
    holder->AddComponent<SV>();
  }

  engine::PreferenceStore store{""};
  std::shared_ptr<engine::DesktopHostActivity> host;
  engine::World world;
};
