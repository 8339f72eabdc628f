/*
 * Gets through the screens before a round by pressing what a player would press. Each frame
 * Update() asks Showing() which screen is up, restarts a timer when the screen or scene changes,
 * and calls Answer() once the delay has passed. An answer refused because the input belongs
 * elsewhere is tried again on the next frame; any other outcome counts as given.
 */
#include "game/menus/MenuAutopilot.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "game/menus/Controller_MainMenu.h"
#include "game/round/Autopilot.h"

namespace taxi {

using engine::GameObject;

TAXI_REGISTER_COMPONENT(MenuAutopilot);

namespace {

bool Shown(const char* path) {
  GameObject* object = GameObject::Find(path);
  return object && object->activeInHierarchy();
}

// The autopilot presses as the player does: only a button that the input's owner reaches.
bool ClickButton(const char* path) {
  GameObject* object = GameObject::Find(path);
  if (object && !engine::InputLayer::Reaches(*object)) return false;
  auto* button = object ? object->GetComponent<engine::UIButton>() : nullptr;
  // A missing button or a refused click is logged and still returns true, so the warning isn't
  // repeated every frame.
  if (!button || !button->Click()) {
    engine::Log::Warning(std::string("autopilot: cannot press ") + path);
  }
  return true;
}

// Needed where a handler is called by message, which skips the reach test in ClickButton().
bool ScreenOwnsInput() {
  return engine::InputLayer::screen().ownsInput();
}

// The first behaviour in the scene that answers `handler`.
bool CallAnywhere(const std::string& handler) {
  bool done = false;
  engine::World::current().ForEachObject([&](GameObject& object) {
    // ForEachObject goes on after a hit, so `done` keeps a second object from running the handler
    // too.
    if (!done && object.activeInHierarchy()) done = object.SendMessage(handler);
  });
  return done;
}

}  // namespace

void MenuAutopilot::Reflect(engine::Reflector& r) {
  r.Field("answerDelay", answerDelay);
}

void MenuAutopilot::Awake() {
  // The timer and the answered state have to outlast scene loads.
  engine::DontDestroyOnLoad(&gameObject());
}

MenuAutopilot::Screen MenuAutopilot::Showing() const {
  // Order matters: the consent and bonus panels are tested before the pages they may cover.
  if (Shown("Panel_PrivacyPolicy")) return Screen::Consent;
  const std::string& scene = engine::SceneManager::activeSceneName();
  if (scene == "Scene_Splash" && Shown("UI Root/privacy_policy_prompt")) return Screen::Splash;
  if (Shown(kBonusPanel)) return Screen::DailyBonus;
  if (scene == "Scene_MainMenu" && Shown(kMainPage)) {
    GameObject* root = GameObject::Find("UI Root");
    auto* menu = root ? root->GetComponent<Controller_MainMenu>() : nullptr;
    // The page object must show and the controller must also be on its main page; otherwise the
    // result is None.
    if (menu && menu->currentMenu == Controller_MainMenu::MAIN_MENU) return Screen::MainMenu;
  }
  if (scene == kGarageScene) return Screen::Garage;
  return Screen::None;
}

void MenuAutopilot::Update() {
  if (!Autopilot::enabled) return;
  const std::string& scene = engine::SceneManager::activeSceneName();
  Screen now = Showing();
  // Comparing the scene too makes the same screen in another scene a new visit.
  if (now != screen_ || scene != scene_) {
    screen_ = now;
    scene_ = scene;
    shownFor_ = 0;
    answered_ = false;
  }
  if (screen_ == Screen::None || answered_ || engine::World::current().sceneLoadPending()) return;
  // Unscaled time runs on when the game's time is stopped. With 0.2 s frames and a 0.5 s delay,
  // the third frame answers, at 0.6.
  shownFor_ += engine::Time::unscaledDeltaTime;
  if (shownFor_ < answerDelay) return;
  answered_ = Answer(screen_);
}

bool MenuAutopilot::Answer(Screen screen) {
  switch (screen) {
    case Screen::Consent:
      if (!ClickButton(kConsentOk)) return false;
      break;
    case Screen::Splash:
      if (!ClickButton(kSplashAccept)) return false;
      break;
    case Screen::DailyBonus:
      if (!ClickButton(kBonusOk)) return false;
      break;
    case Screen::MainMenu:
      if (!ScreenOwnsInput()) return false;
      // Find() can't return null here, as Showing() found the same object earlier in this
      // Update().
      if (!GameObject::Find("UI Root")->SendMessage("Clicked_Play")) {
        engine::Log::Warning("autopilot: the main menu has no Play");
      }
      break;
    case Screen::Garage:
      if (!ScreenOwnsInput()) return false;
      if (!CallAnywhere("Clicked_Exit")) engine::Log::Warning("autopilot: the garage has no exit");
      break;
    case Screen::None:
      return true;
  }
  // Indexed by the Screen value, so the entries must keep the enum's order: Splash is 2, "the
  // splash prompt".
  static constexpr const char* kNames[] = {
      "",          "the privacy consent", "the splash prompt", "the daily bonus", "the main menu",
      "the garage"};
  engine::Log::Info(std::string("autopilot: answered ") + kNames[static_cast<int>(screen)]);
  return true;
}

}  // namespace taxi
