/*
 * Polls the active scene each frame, works out which start-up screen is in front and, once it has
 * stood for answerDelay seconds, presses its button a single time. Update compares the result of
 * Showing and the scene name with the last ones seen; a change restarts the timer and re-arms the
 * answer. Answer then clicks a UIButton found by path or sends a handler name to scene objects,
 * and logs the screen.
 */
#include "game/menus/MenuAutopilot.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UIButton.h"
#include "game/economy/Daily_Bonus_Controller.h"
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

// A missing object, a missing UIButton and a Click() that returns false all end in the same
// warning. Update has already set answered_, so the press is not retried during this visit.
void ClickButton(const char* path) {
  GameObject* object = GameObject::Find(path);
  auto* button = object ? object->GetComponent<engine::UIButton>() : nullptr;
  if (!button || !button->Click()) {
    engine::Log::Warning(std::string("autopilot: cannot press ") + path);
  }
}

// The first behaviour in the scene that answers `handler`.
bool CallAnywhere(const std::string& handler) {
  // The walk over the objects has no early exit, so this flag makes it pass over the rest once one
  // has answered.
  bool done = false;
  engine::World::current().ForEachObject([&](GameObject& object) {
    if (!done && object.activeInHierarchy()) done = object.SendMessage(handler);
  });
  return done;
}

}  // namespace

void MenuAutopilot::Reflect(engine::Reflector& r) {
  r.Field("answerDelay", answerDelay);
}

void MenuAutopilot::Awake() {
  engine::DontDestroyOnLoad(&gameObject());
}

// The order of the tests is the priority: the consent panel is looked for in whichever scene is
// active, and the daily bonus wins over the main menu page.
MenuAutopilot::Screen MenuAutopilot::Showing() const {
  if (Shown("Panel_PrivacyPolicy")) return Screen::Consent;
  const std::string& scene = engine::SceneManager::activeSceneName();
  if (scene == "Scene_Splash" && Shown("UI Root/privacy_policy_prompt")) return Screen::Splash;
  if (Daily_Bonus_Controller::panelShown()) return Screen::DailyBonus;
  if (scene == "Scene_MainMenu" && Shown(kMainPage)) {
    GameObject* root = GameObject::Find("UI Root");
    auto* menu = root ? root->GetComponent<Controller_MainMenu>() : nullptr;
    if (menu && menu->currentMenu == Controller_MainMenu::MAIN_MENU) return Screen::MainMenu;
  }
  if (scene == kGarageScene) return Screen::Garage;
  return Screen::None;
}

void MenuAutopilot::Update() {
  if (!Autopilot::enabled) return;
  const std::string& scene = engine::SceneManager::activeSceneName();
  Screen now = Showing();
  if (now != screen_ || scene != scene_) {
    screen_ = now;
    scene_ = scene;
    shownFor_ = 0;
    answered_ = false;
  }
  // Time does not count while a scene load is pending, so a press cannot land on a scene that is
  // about to go.
  if (screen_ == Screen::None || answered_ || engine::World::current().sceneLoadPending()) return;
  shownFor_ += engine::Time::unscaledDeltaTime;
  // With a delay of 0.5 s and frames of 0.2 s the sum runs 0.2, 0.4, 0.6, so the third frame
  // answers.
  if (shownFor_ < answerDelay) return;
  answered_ = true;
  Answer(screen_);
}

void MenuAutopilot::Answer(Screen screen) {
  switch (screen) {
    case Screen::Consent:
      ClickButton(kConsentOk);
      break;
    case Screen::Splash:
      ClickButton(kSplashAccept);
      break;
    case Screen::DailyBonus:
      ClickButton(kBonusOk);
      break;
    case Screen::MainMenu:
      // Showing found this object earlier in the same Update, so the result of Find is used
      // without a null test.
      if (!GameObject::Find("UI Root")->SendMessage("Clicked_Play")) {
        engine::Log::Warning("autopilot: the main menu has no Play");
      }
      break;
    case Screen::Garage:
      if (!CallAnywhere("Clicked_Exit")) engine::Log::Warning("autopilot: the garage has no exit");
      break;
    case Screen::None:
      break;
  }
  // Indexed by the value of Screen, so the order must match the enum: MainMenu is 4 and picks the
  // fifth name.
  static constexpr const char* kNames[] = {
      "",          "the privacy consent", "the splash prompt", "the daily bonus", "the main menu",
      "the garage"};
  engine::Log::Info(std::string("autopilot: answered ") + kNames[static_cast<int>(screen)]);
}

}  // namespace taxi
