#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/UiInputBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopDevice.h"
#include "engine/services/DesktopPurchaseService.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/promotion/veltrano_engine.h"
#include "game/state/Controller_StaticValues.h"

namespace {

namespace fs = std::filesystem;
using SV = taxi::Controller_StaticValues;

// Random keys, clicks and swipes from a fresh store through the whole game, as a player who
// presses anything would: after every step the game has not crashed, some layer still offers a
// way on, money fell only through a purchase the player confirmed in the garage's buy prompt,
// and no press loaded more than one scene. A quit (the exit prompt's YES) only sets the quit
// flag here, and the presses go on.
class MonkeyTest : public ::testing::Test {
 protected:
  // 0.3 s of game time a step: the press's frame and five more. `make monkey` runs longer.
  static constexpr int kFramesPerStep = 5;
  static constexpr float kFrame = 0.05f;  // s
  static int Setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
  }
  const int steps = Setting("TAXI_MONKEY_STEPS", 3000);
  const unsigned seed = static_cast<unsigned>(Setting("TAXI_MONKEY_SEED", 23));

  void SetUp() override {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::InputLayer::Reset();
    engine::DrivingInput::Reset();
    engine::Log::SetQuiet(true);
    SV::ResetSharedValues();
    taxi::veltrano_engine::ResetClassValues();
    taxi::PrivacyPolicy::askOnStart = true;
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    dir = fs::temp_directory_path() / ("taxi-monkey-" + std::to_string(getpid()));
    fs::create_directories(dir);
    store = std::make_unique<engine::PreferenceStore>((dir / "prefs.sqlite").string());
    engine::PlayerPrefs::SetStore(store.get());
    engine::Settings settings = engine::Settings::Current();
    settings.Set("device.urlOpener", "");  // links are noted, never opened
    engine::Device::SetCurrent(std::make_unique<engine::DesktopDevice>(dir.string(), settings));
    engine::PurchaseService::SetCurrent(std::make_unique<engine::DesktopPurchaseService>(
        settings, (dir / "store-ledger.json").string()));
    for (engine::Subsystem* s : std::initializer_list<engine::Subsystem*>{&input, &ui, &physics}) {
      world.AddSubsystem(*s);
    }
  }
  void TearDown() override {
    for (engine::Subsystem* s : std::initializer_list<engine::Subsystem*>{&input, &ui, &physics}) {
      world.RemoveSubsystem(*s);
    }
    engine::PurchaseService::SetCurrent(nullptr);
    engine::Device::SetCurrent(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
    store.reset();
    fs::remove_all(dir);
    SV::ResetSharedValues();
    engine::Input::Reset();
    engine::Log::SetQuiet(false);
  }

  static bool Shown(const char* path) {
    engine::GameObject* object = engine::GameObject::Find(path);
    return object && object->activeInHierarchy();
  }
  // Some button the input's owner reaches, or an owner that draws its own buttons.
  bool AWayOn() {
    const engine::InputLayer& owner = engine::InputLayer::owner();
    if (owner.area()) {
      if (!owner.area()->activeInHierarchy()) return false;
    } else if (&owner != &engine::InputLayer::screen()) {
      return true;  // an ad card or the store's dialog, with buttons of its own
    }
    if (world.sceneLoadPending()) return true;
    bool found = false;
    world.ForEachObject([&](engine::GameObject& object) {
      if (found || !object.activeInHierarchy()) return;
      auto* button = object.GetComponent<engine::UIButton>();
      found = button && button->hitAreaEnabled() && engine::InputLayer::Reaches(object);
    });
    return found;
  }

  fs::path dir;
  std::unique_ptr<engine::PreferenceStore> store;
  engine::InputSystem input;
  taxi::UiInputBridge ui{nullptr};
  engine::PhysicsWorld physics;
  engine::World world;
};

TEST_F(MonkeyTest, RandomPressesThroughTheWholeGameNeverStrandThePlayerOrTakeMoney) {
  const std::vector<std::string> keys = {
      "return", "escape", "backspace", "space", "left", "right", "up", "down", "a",
      "s",      "l",      "p",         "y",     "r",    "g",     "v",  "c",    "m",
      "1",      "2",      "3",         "4",     "5",    "6",     "w",  "h",    "e"};
  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  world.LoadSceneNow("Scene_Engine");
  std::vector<std::string> scenesSeen;
  int lastMoney = SV::currentMoney;
  for (int step = 0; step < steps; ++step) {
    const bool buyPromptUp = Shown("UI Root/Prompt_Buy");
    const std::string sceneBefore = engine::SceneManager::activeSceneName();
    std::string what;
    const int kind = pick(10);
    engine::InputFrame::Close();
    if (kind < 5) {
      const std::string& key = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
      what = "key " + key;
      engine::Input::InjectKey(key, true);
      world.Frame(kFrame);
      engine::InputFrame::Close();
      engine::Input::InjectKey(key, false);
    } else {
      const float x = static_cast<float>(pick(1280)), y = static_cast<float>(pick(720));
      const bool swipe = kind >= 8;
      const float dx = swipe ? static_cast<float>(pick(801) - 400) : 0;
      const float dy = swipe ? static_cast<float>(pick(401) - 200) : 0;
      what = (swipe ? "swipe at " : "click at ") + std::to_string(x) + ", " + std::to_string(y);
      engine::Input::InjectPointer(x, y, true);
      world.Frame(kFrame);
      engine::InputFrame::Close();
      engine::Input::InjectPointer(x + dx, y + dy, false);
    }
    int loads = 0;
    std::string scene = sceneBefore;
    for (int frame = 0; frame < kFramesPerStep; ++frame) {
      world.Frame(kFrame);
      const std::string& now = engine::SceneManager::activeSceneName();
      // The start-up scenes hand on by themselves; every other load answers one press.
      if (now != scene && scene != "Scene_Engine" && scene != "Scene_Splash") ++loads;
      scene = now;
    }
    if (scenesSeen.empty() || scenesSeen.back() != scene) scenesSeen.push_back(scene);
    SCOPED_TRACE("step " + std::to_string(step) + ", " + what + ", in " + scene);
    EXPECT_LE(loads, 1) << "one press loaded more than one scene";
    EXPECT_TRUE(AWayOn()) << "nothing on the screen answers";
    if (SV::currentMoney < lastMoney) {
      EXPECT_TRUE(buyPromptUp && sceneBefore == "Scene_Garage")
          << "money fell from " << lastMoney << " to " << SV::currentMoney
          << " without a confirmed purchase";
    }
    lastMoney = SV::currentMoney;
    if (HasFailure()) break;
  }
  std::string path;
  for (const std::string& scene : scenesSeen) path += scene + " ";
  engine::Log::SetQuiet(false);
  engine::Log::Info("monkey: scenes " + path);
}

}  // namespace
