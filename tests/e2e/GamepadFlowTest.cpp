#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "tests/game/menus/MenuFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr float kFrame = 0.02f;  // s

// A player with nothing but a gamepad: SDL's virtual pad, read by the game's own input system
// as a plugged-in pad is, with no window, no keyboard and no mouse.
class GamepadFlowTest : public MenuFixture {
 protected:
  void SetUp() override {
    {
#if defined(__SANITIZE_ADDRESS__)
      // SDL's session-bus connection lives until the process ends; it is not ours to free.
      __lsan::ScopedDisabler systemLibraries;
#endif
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    world.AddSubsystem(input);
    world.AddSubsystem(physics);
  }
  void TearDown() override {
    world.RemoveSubsystem(physics);
    world.RemoveSubsystem(input);
    if (pad) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
      SDL_JoystickClose(pad);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
      }
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, float value) {  // -1..1, triggers 0..1
    SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value * 32767));
  }

  // A tap of a pad button: down for a few frames, then up for a few.
  void Tap(SDL_GameControllerButton button) {
    Button(button, true);
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
    Button(button, false);
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
  }
  // Where a button's centre shows, in screen px (y down).
  static engine::Vector2 ScreenCentre(const engine::UIButton& button) {
    const auto* root = button.gameObject().GetComponentInParent<engine::UIRoot>();
    return engine::Vector2(
        root->LocalToScreen(button.transform()).MultiplyPoint3x4(engine::Vector3::zero()));
  }
  std::string FocusName() const {
    const engine::UIButton* focus = engine::FocusNavigator::focused();
    return focus ? focus->gameObject().name() : "none";
  }
  // The object at `path` below the object named `parent`; null if there is none.
  engine::GameObject* Object(const std::string& parent, const std::string& path) const {
    engine::GameObject* above = world.Find(parent);
    engine::Transform* found = above ? above->transform().Find(path) : nullptr;
    return found ? &found->gameObject() : nullptr;
  }
  bool Showing(const std::string& parent, const std::string& path) const {
    const engine::GameObject* object = Object(parent, path);
    return object && object->activeInHierarchy();
  }
  // Frames until that object shows, for at most `seconds`.
  bool WaitFor(const std::string& parent, const std::string& path, float seconds = 20) {
    for (float t = 0; t < seconds && !Showing(parent, path); t += kFrame) world.Frame(kFrame);
    return Showing(parent, path);
  }
  // Walks the focus with the d-pad to the shown button at `path` below `parent`, as a player
  // who looks at the screen would, and presses it with A.
  void Press(const std::string& parent, const std::string& path) {
    ASSERT_TRUE(WaitFor(parent, path)) << parent << "/" << path;
    engine::GameObject* target = Object(parent, path);
    // A screen just come up may still be taking over the input: look again, as a player would.
    for (int look = 0; look < 3 && !engine::FocusNavigator::focused(); ++look) {
      Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    for (int step = 0; step < 12 && engine::FocusNavigator::focused() &&
                       &engine::FocusNavigator::focused()->gameObject() != target;
         ++step) {
      const engine::Vector2 way = ScreenCentre(*target->GetComponent<engine::UIButton>()) -
                                  ScreenCentre(*engine::FocusNavigator::focused());
      Tap(std::abs(way.y) >= std::abs(way.x)
              ? (way.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP)
              : (way.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    }
    ASSERT_EQ(FocusName(), target->name()) << "the d-pad walks to " << path;
    Tap(SDL_CONTROLLER_BUTTON_A);
  }

  SDL_Joystick* pad = nullptr;
  engine::InputSystem input;
  engine::PhysicsWorld physics;
};

// A fresh start answered by A alone: the consent, the splash prompt, the daily bonus, Play in
// the carousel, the garage's drive-off, the tutorial pages and the steering choice; then the
// right trigger and the stick drive the taxi for a few seconds.
TEST_F(GamepadFlowTest, AFreshStartReachesARoundAndDrivesWithTheGamepadAlone) {
  world.LoadSceneNow("Scene_Engine");
  world.Frame(kFrame);
  ASSERT_TRUE(Shown("Panel_PrivacyPolicy")) << "a fresh store asks for the consent first";
  std::vector<std::string> scenes = {world.sceneName()};
  // A tap of A every half second, until the round plays (the garage, tutorial and all).
  for (int frame = 0; frame < 120 / kFrame && SV::currentGameState != SV::GAME_PLAY; ++frame) {
    const int phase = frame % 25;
    if (phase == 0) Button(SDL_CONTROLLER_BUTTON_A, true);
    if (phase == 2) Button(SDL_CONTROLLER_BUTTON_A, false);
    world.Frame(kFrame);
    if (scenes.back() != world.sceneName()) scenes.push_back(world.sceneName());
  }
  Button(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Scene_Splash", "Scene_MainMenu", "Scene_Garage",
                                              "Scene_Game"}));
  EXPECT_EQ(store.GetInt("FirstTimeEntry", -1), 1);
  EXPECT_EQ(store.GetInt("PrivacyPolicy", -1), 0);

  engine::GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  const engine::Vector3 start = car->transform().position();
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.6f);
  for (int frame = 0; frame < 0.5f / kFrame; ++frame) world.Frame(kFrame);
  EXPECT_GT(engine::Input::acceleration().x, 0.3f) << "the stick tilts to the right";
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  float topSpeed = 0;  // mph
  for (int frame = 0; frame < 2.5f / kFrame; ++frame) {
    world.Frame(kFrame);
    topSpeed = std::max(topSpeed, SV::carSpeed);
  }
  EXPECT_TRUE(engine::DrivingInput::held(engine::DrivingAction::Accelerate));
  EXPECT_GT(topSpeed, 10) << "mph within three seconds of throttle";
  EXPECT_GT((car->transform().position() - start).magnitude(), 5) << "m driven";
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  world.Frame(kFrame);
}

// The same start walked button by button: the d-pad moves the focus, A presses what it shows,
// B leaves a page; in the round B brakes and Start pauses.
TEST_F(GamepadFlowTest, TheDpadWalksEveryScreenFromTheConsentToTheRound) {
  world.LoadSceneNow("Scene_Engine");
  Press("Panel_PrivacyPolicy", "Button_OK");
  Press("privacy_policy_prompt", "Button_Accept");
  Press("DailyBonus", "Panel/Ok");
  Press("MainMenu", "Butons_MainMenu/Button_Next");
  Press("MainMenu", "Butons_MainMenu/Button_Prev");
  Press("MainMenu", "Button_About");
  ASSERT_TRUE(WaitFor("AboutMenu", "Button_Back"));
  Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_TRUE(WaitFor("MainMenu", "Button_About", 2)) << "B goes back";
  Press("MainMenu", "Butons_MainMenu/Button_Current");
  Press("Background", "Button_Exit");
  EXPECT_EQ(world.sceneName(), "Scene_Garage");
  ASSERT_TRUE(WaitFor("Tutorial", "Next"));
  EXPECT_EQ(world.sceneName(), "Scene_Game");
  for (int page = 0; page < 10 && Showing("Tutorial", "Next"); ++page) Press("Tutorial", "Next");
  Press("Tutorial", "Done");
  Press("Control_Option", "Ok");
  for (int frame = 0; frame < 50 && SV::currentGameState != SV::GAME_PLAY; ++frame) {
    world.Frame(kFrame);
  }
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY);

  Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY) << "B brakes: it never pauses the round";
  EXPECT_EQ(FocusName(), "none") << "no focus walks over the round while it drives";
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(SV::currentGameState, SV::GAME_PAUSE);
  Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY) << "B leaves the pause screen";
}

}  // namespace
