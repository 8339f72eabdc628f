/*
 * Drives the round's screens, from tutorial and control options through play and pause to the end
 * screen. Scene buttons call the handlers bound in Reflect by name, and Update turns keys into
 * calls of the same handlers, so both ways in obey one set of rules. The shared statics in SV
 * carry the state: currentGameState decides which handlers answer, and the pressed flags pass
 * driving input on. Start must find the screens before it hides them, after which the round begins
 * either with the tutorial or through StartRound. Pausing parks the taxi's velocities until
 * resume, while restart and next reset the statics and load the scene again.
 */
#include "game/round/Controller_GUIController.h"

#include <variant>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/Device.h"
#include "engine/services/HostBridge.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdEngine.h"
#include "game/promotion/Rateus_Handler.h"
#include "game/round/Controller_Message.h"
#include "game/state/Controller_StaticValues.h"
#include "game/state/PreferenceArrays.h"

namespace taxi {

using engine::DrivingAction;
using engine::DrivingInput;
using engine::GameObject;
using engine::Vector3;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_GUIController);

// Entry i belongs to fare number i + 1, so the order has to match the Clicked_Fare_1 ..
// Clicked_Fare_9 handlers and the fare_1 .. fare_9 children. Clicked_Fare applies the category and
// the dollars; the seconds appear here as message text alone. Change a dollar amount and its
// message together.
const std::array<Controller_GUIController::Fare, Controller_GUIController::kFareCount>
    Controller_GUIController::kFares = {{
        {SV::CAT_A, 5, "You Will Get 5$ for each delivery. You will Get 60 Seconds."},
        {SV::CAT_B, 10, "You Will Get 10$ for each delivery. You will Get 90 Seconds. "},
        {SV::CAT_C, 14, "You Will Get 14$ for each delivery. You will Get 120 Seconds. "},
        {SV::CAT_D, 22, "You Will Get 22$ for each delivery. You will Get 150 Seconds."},
        {SV::CAT_E, 29, "You Will Get 29$ for each delivery. You will Get 160 Seconds."},
        {SV::CAT_F, 34, "You Will Get 34$ for each delivery. You will Get 170 Seconds."},
        {SV::CAT_G, 39, "You Will Get 39$ for each delivery. You will Get 180 Seconds."},
        {SV::CAT_H, 44, "You Will Get 44$ for each delivery. You will Get 190 Seconds."},
        {SV::CAT_I, 50, "You Will Get 50$ for each delivery. You will Get 200 Seconds."},
    }};

namespace {

// These helpers accept null, so a screen or button that the scene lacks is skipped instead of
// crashing the round.
void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

// Uniform scale. A scale of 0 makes a mark invisible while its object stays active; the selection
// marks and the tick rely on this.
void SetScale(GameObject* object, float scale) {
  if (object) object->transform().SetLocalScale(Vector3::one() * scale);
}

// Null for a null parent as well as for a path that is not found, so lookups can be chained
// without a check in between.
GameObject* Child(GameObject* parent, const std::string& path) {
  if (!parent) return nullptr;
  engine::Transform* found = parent->transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

void SetChildText(GameObject* parent, const char* child, const std::string& text) {
  GameObject* object = Child(parent, child);
  if (auto* label = object ? object->GetComponent<engine::UILabel>() : nullptr) {
    label->SetText(text);
  }
}

// True in state a, or in b when one is given. Zero for b means "no second state", so a state whose
// value is 0 could be asked for only as a.
bool InState(std::uint8_t a, std::uint8_t b = 0) {
  return SV::currentGameState == a || (b != 0 && SV::currentGameState == b);
}

}  // namespace

// The strings are the contract with the scene and with callers that press buttons by handler name,
// such as the autopilot. Renaming a method here is harmless, but renaming its string cuts those
// callers off.
void Controller_GUIController::Reflect(engine::Reflector& r) {
  r.Field("speed_leftBar", speed_leftBar);
  r.Field("speed_rightBar", speed_rightBar);
  r.Field("touchControl", touchControl);
  r.Field("handBrake", handBrake);
  r.Field("handBrake_Mid", handBrake_Mid);
  r.Field("bonusButton", bonusButton);
  r.Field("accelerator", accelerator);
  r.Field("brake", brake);
  r.Field("storedVelocity", storedVelocity);
  r.Field("storedAngVelocity", storedAngVelocity);
  r.Field("currentSelectedFare", currentSelectedFare);
  r.Field("showStatTime", showStatTime);
  r.Field("showStatTimeGap", showStatTimeGap);
  r.Field("optionStat", optionStat);
  r.Field("tutorialParent", tutorialParent);
  static constexpr std::array<const char*, 8> kTutorialFields = {
      "tutorial_1", "tutorial_2", "tutorial_3", "tutorial_4",
      "tutorial_5", "tutorial_6", "tutorial_7", "tutorial_8"};
  // The loop runs over the tutorial array, so kTutorialFields needs a name for every slot in it.
  for (size_t i = 0; i < tutorial.size(); ++i) r.Field(kTutorialFields[i], tutorial[i]);
  r.Field("tutorial_Back", tutorial_Back);
  r.Field("tutorial_Next", tutorial_Next);
  r.Field("currentTutorialScreen", currentTutorialScreen);
  r.Field("LeftRightPanel", LeftRightPanel);
  r.Field("bonusTime", bonusTime);
  r.Field("bonusTimeGap", bonusTimeGap);
  r.Field("score", score);
  r.Field("is_login", is_login);
  r.Field("rate_count", rate_count);
  r.Field("keys", keys);

  r.Handler("onPress_Acc", [this] { onPress_Acc(); });
  r.Handler("onRelease_Acc", [this] { onRelease_Acc(); });
  r.Handler("onPress_Brake", [this] { onPress_Brake(); });
  r.Handler("onRelease_Brake", [this] { onRelease_Brake(); });
  r.Handler("onPress_HB", [this] { onPress_HB(); });
  r.Handler("onRelease_HB", [this] { onRelease_HB(); });
  r.Handler("onPress_right", [this] { onPress_right(); });
  r.Handler("onRelease_right", [this] { onRelease_right(); });
  r.Handler("onPress_Left", [this] { onPress_Left(); });
  r.Handler("onRelease_Left", [this] { onRelease_Left(); });
  r.Handler("Clicked_Pause", [this] { Clicked_Pause(); });
  r.Handler("Clicked_Resume", [this] { Clicked_Resume(); });
  r.Handler("Clicked_Restart", [this] { Clicked_Restart(); });
  r.Handler("Clicked_Next", [this] { Clicked_Next(); });
  r.Handler("Clicked_MainMenu", [this] { Clicked_MainMenu(); });
  r.Handler("Clicked_JoyStick", [this] { Clicked_JoyStick(); });
  r.Handler("Clicked_Tilt", [this] { Clicked_Tilt(); });
  r.Handler("Clicked_DontShow", [this] { Clicked_DontShow(); });
  r.Handler("Clicked_OkControl", [this] { Clicked_OkControl(); });
  static constexpr std::array<const char*, kFareCount> kFareHandlers = {
      "Clicked_Fare_1", "Clicked_Fare_2", "Clicked_Fare_3", "Clicked_Fare_4", "Clicked_Fare_5",
      "Clicked_Fare_6", "Clicked_Fare_7", "Clicked_Fare_8", "Clicked_Fare_9"};
  for (int i = 0; i < kFareCount; ++i) {
    // i is captured by value because each handler outlives the loop and needs its own number: i =
    // 8 is bound to "Clicked_Fare_9" and calls Clicked_Fare(9).
    r.Handler(kFareHandlers[i], [this, i] { Clicked_Fare(i + 1); });
  }
  r.Handler("Clicked_OkFare", [this] { Clicked_OkFare(); });
  r.Handler("Clicked_BonusButton", [this] { Clicked_BonusButton(); });
  r.Handler("Clicked_Tutorial_Next", [this] { Clicked_Tutorial_Next(); });
  r.Handler("Clicked_Tutorial_Back", [this] { Clicked_Tutorial_Back(); });
  r.Handler("Clicked_Tutorial_Done", [this] { Clicked_Tutorial_Done(); });
  r.Handler("SetGameOver", [this] { SetGameOver(); });
  r.Handler("UpdateSpeedoMeter", [this] { UpdateSpeedoMeter(); });
}

void Controller_GUIController::FindScreens() {
  // Looked up below this object rather than from the world's roots, so the UI works wherever
  // the scene places it.
  GameObject* root = &gameObject();
  menu_GamePlay = Child(root, kGamePlayPath);
  menu_GamePause = Child(root, kGamePausePath);
  menu_GameOver = Child(root, kGameOverPath);
  menu_GameComp = Child(root, kGameCompPath);
  menu_ControlOption = Child(root, kControlOptionPath);
  menu_FareOption = Child(root, kFareOptionPath);
  messageCentre = Child(root, kMessageCentrePath);
  for (auto [path, screen] : {std::pair{kGamePlayPath, menu_GamePlay},
                              {kGamePausePath, menu_GamePause},
                              {kGameOverPath, menu_GameOver},
                              {kGameCompPath, menu_GameComp},
                              {kControlOptionPath, menu_ControlOption},
                              {kFareOptionPath, menu_FareOption},
                              {kMessageCentrePath, messageCentre}}) {
    // A missing screen is reported once here and stays null; the round goes on without it.
    if (!screen) engine::Log::Error(gameObject().path() + ": no screen '" + path + "'");
  }
  GameObject* lose = Child(root, kScoreLosePath);
  GameObject* win = Child(root, kScoreWinPath);
  label_ScoreLose = lose ? lose->GetComponent<engine::UILabel>() : nullptr;
  label_ScoreWin = win ? win->GetComponent<engine::UILabel>() : nullptr;
  // Searched below the play screen, so menu_GamePlay has to be set first.
  showStat = Child(menu_GamePlay, kStatName);
}

// Brings the scene to a known state, whatever was left active in it: nothing showing and
// GAME_IDLE, so that neither pause nor bonus responds until ShowGamePlay.
void Controller_GUIController::Start() {
  SV::gameWin = false;
  SV::levelScore = 0;
  engine::Device::Current().SetKeepAwake(true);
  FindScreens();
  for (GameObject* screen : {menu_GamePlay, menu_GamePause, menu_GameOver, menu_GameComp,
                             menu_ControlOption, menu_FareOption}) {
    SetActive(screen, false);
  }
  SetActive(bonusButton, false);
  SV::currentGameState = SV::GAME_IDLE;
  currentTutorialScreen = tutorialScreen_1;
  for (GameObject* page : tutorial) SetActive(page, false);
  SetActive(tutorial_Back, false);
  SetActive(tutorial_Next, false);

  // The flag is cleared as soon as it is read. It is static and outlives the scene, so otherwise
  // the reload after Restart or Next would show the tutorial again.
  if (SV::showTut) {
    // The player came from the main menu's Play: teach the controls first.
    SV::showTut = false;
    SetActive(tutorialParent, true);
    SwitchTutorialScreen();
  } else {
    StartRound();
  }
}

// Reached from Start when there is no tutorial, and from Clicked_Tutorial_Done when there was one.
// With isControl_Show at 1 the player confirms the controls first, and Clicked_OkControl then
// starts play; otherwise play starts at once.
void Controller_GUIController::StartRound() {
  SetActive(tutorialParent, false);
  if (SV::isControl_Show == 1) {
    SetActive(menu_ControlOption, true);
    // Set before ChangeControls, which picks the menu whose marks it updates by this state.
    SV::currentGameState = SV::GAME_IDLE;
    ChangeControls();
    ChangeDontShow();
  } else {
    SetActive(menu_FareOption, false);
    ShowGamePlay();
  }
}

// The common way into play from the options or straight from StartRound. Clicked_Resume does not
// come through here, as it also has velocities to restore.
void Controller_GUIController::ShowGamePlay() {
  SetActive(menu_GamePlay, true);
  SV::currentGameState = SV::GAME_PLAY;
  // The steering panel follows the stored scheme also when the control options were skipped.
  SetActive(LeftRightPanel, SV::currentControl == 2);
  ShowHandBrakeForScheme();
}

void Controller_GUIController::Update() {
  // The activeSelf test keeps this from switching the button on again every frame. With bonusTime
  // at 40 it appears once the round's clock reaches 40 and stays until it is clicked.
  if (SV::currentGameState == SV::GAME_PLAY && SV::currentTime >= bonusTime && bonusButton &&
      !bonusButton->activeSelf()) {
    bonusButton->SetActive(true);
  }
  if (showStatTime <= SV::currentTime) ShowNextStat();
  // Runs before the lines below because a key may change currentGameState; they then work with the
  // new state in the same frame.
  HandleScreenKeys();
  // While the taxi drives, the gamepad's B brakes and its A throttles: no menu reads them.
  engine::InputLayer::SetScreenDrives(SV::currentGameState == SV::GAME_PLAY);
  SV::FollowDrivingInput();
  // Comes last so that the button sizes show the flags as this frame leaves them.
  ShowPressedButtons();
}

// The setting belongs to the input layer and not to this object. Left on when the scene goes away,
// it would keep the next scene's menus from reading the gamepad's A and B.
void Controller_GUIController::OnDestroy() {
  engine::InputLayer::SetScreenDrives(false);
}

// Shows distance, crashes and deliveries in turn, with optionStat naming the one that comes next.
// It also serves as the periodic save, so showStatTimeGap sets how often progress is stored; a gap
// of 0 would save every frame.
void Controller_GUIController::ShowNextStat() {
  // Counted from now and not from the previous due time, so a late frame does not cause a burst of
  // catch-up calls: due at 20 but run at 23 with a gap of 10, the next one comes at 33.
  showStatTime = SV::currentTime + showStatTimeGap;
  switch (optionStat) {
    case 1:
      SetChildText(showStat, "header", "Total Distance");
      SetChildText(showStat, "data", std::to_string(SV::totalDistance));
      optionStat = 2;
      break;
    case 2:
      SetChildText(showStat, "header", "Total Crash");
      SetChildText(showStat, "data", std::to_string(SV::totalCrash));
      optionStat = 3;
      break;
    case 3:
      SetChildText(showStat, "header", "Total Delivery");
      SetChildText(showStat, "data", std::to_string(SV::totalDelivery));
      optionStat = 1;
      break;
    // Any other value leaves the labels and optionStat as they are, so the cycle stands still,
    // though the animation and the save below still happen.
    default:
      break;
  }
  if (auto* animation = showStat ? showStat->GetComponent<engine::UIAnimation>() : nullptr) {
    animation->Play("ShowStat");
  }
  SaveProgress();
}

// An empty list gives false, so an action with no keys assigned is simply off.
bool Controller_GUIController::AnyKeyDown(const engine::InputLayer& input,
                                          const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (input.GetKeyDown(name)) return true;
  }
  return false;
}

// First picks the input layer of the screen that is showing, then lets the state choose which keys
// count. At game over the win screen's layer is used if that screen is active, else the lose
// screen's.
void Controller_GUIController::HandleScreenKeys() {
  // The round's screens read as their layer: the pause and end screens own the input while
  // they show, and an ad or prompt over them takes it from them.
  const engine::InputLayer& input =
      SV::currentGameState == SV::GAME_PAUSE  ? engine::InputOwner::LayerOf(menu_GamePause)
      : SV::currentGameState != SV::GAME_OVER ? engine::InputLayer::screen()
      : menu_GameComp && menu_GameComp->activeInHierarchy()
          ? engine::InputOwner::LayerOf(menu_GameComp)
          : engine::InputOwner::LayerOf(menu_GameOver);
  // The back key is asked of the layer itself. The Pause action is read from DrivingInput, which
  // knows nothing of layers, so ownership is tested by hand; without that test, Pause would also
  // act on the round beneath an ad.
  const bool pauseKey = input.backPressed() ||
                        (input.ownsInput() && DrivingInput::pressedThisFrame(DrivingAction::Pause));
  // One screen action a frame: a key that opens a screen must not also work the new one.
  switch (SV::currentGameState) {
    case SV::GAME_PLAY:
      if (pauseKey) Clicked_Pause();
      break;
    case SV::GAME_PAUSE:
      // The order of the tests settles frames with several keys down: resume wins over restart,
      // and restart over the main menu.
      if (pauseKey) {
        Clicked_Resume();
      } else if (AnyKeyDown(input, keys.restart)) {
        Clicked_Restart();
      } else if (AnyKeyDown(input, keys.mainMenu)) {
        Clicked_MainMenu();
      } else if (AnyKeyDown(input, keys.tilt)) {
        Clicked_Tilt();
      } else if (AnyKeyDown(input, keys.buttons)) {
        Clicked_JoyStick();
      }
      break;
    case SV::GAME_OVER:
      // Confirm comes first, so it goes on to the next round even if restart is pressed in the
      // same frame.
      if (AnyKeyDown(input, keys.confirm)) {
        Clicked_Next();
      } else if (AnyKeyDown(input, keys.restart)) {
        Clicked_Restart();
      } else if (AnyKeyDown(input, keys.mainMenu)) {
        Clicked_MainMenu();
      }
      break;
    case SV::GAME_IDLE:
      // Tutorial, control options and fare options share GAME_IDLE, so the one that is visible
      // decides what the keys mean.
      if (tutorialParent && tutorialParent->activeInHierarchy()) {
        // The pause key skips the remaining pages, whereas confirm walks through them and finishes
        // on the last.
        if (pauseKey) {
          Clicked_Tutorial_Done();
        } else if (AnyKeyDown(input, keys.confirm)) {
          if (currentTutorialScreen >= tutorialScreen_7) {
            Clicked_Tutorial_Done();
          } else {
            Clicked_Tutorial_Next();
          }
        } else if (AnyKeyDown(input, keys.previousPage)) {
          Clicked_Tutorial_Back();
        }
      } else if (menu_ControlOption && menu_ControlOption->activeInHierarchy()) {
        if (AnyKeyDown(input, keys.confirm)) {
          Clicked_OkControl();
        } else if (AnyKeyDown(input, keys.tilt)) {
          Clicked_Tilt();
        } else if (AnyKeyDown(input, keys.buttons)) {
          Clicked_JoyStick();
        } else if (AnyKeyDown(input, keys.dontShow)) {
          Clicked_DontShow();
        }
      } else if (menu_FareOption && menu_FareOption->activeInHierarchy()) {
        if (AnyKeyDown(input, keys.confirm)) {
          Clicked_OkFare();
          // Leaves the switch, so a digit pressed in the same frame is not read after the fare
          // screen has closed.
          break;
        }
        for (int number = 1; number <= kFareCount; ++number) {
          // The digit keys are named by their number, "1" to "9", which is also the fare number.
          if (input.GetKeyDown(std::to_string(number))) {
            Clicked_Fare(number);
            break;
          }
        }
      }
      break;
    default:
      break;
  }
}

// Sizes follow the shared flags and not the clicks, so a button also reacts when a key or another
// component sets its flag. Both hand brakes are scaled because either may be the visible one.
void Controller_GUIController::ShowPressedButtons() {
  SetScale(accelerator, SV::isAccPressed ? kPressedScale : 1);
  SetScale(brake, SV::isBrakePressed ? kPressedScale : 1);
  const float handBrakeScale = SV::isHBPressed ? kPressedScale : 1;
  SetScale(handBrake, handBrakeScale);
  SetScale(handBrake_Mid, handBrakeScale);
}

// Hides everything and then shows the current page, so it can be called from any page. Index 5 is
// not in the list: no page shows tutorial_6, and Start has already hidden it.
void Controller_GUIController::SwitchTutorialScreen() {
  for (int page : {0, 1, 2, 3, 4, 6, 7}) SetActive(tutorial[page], false);
  SetActive(tutorial_Back, false);
  SetActive(tutorial_Next, false);
  // Pages 1 .. 5 are tutorial_1 .. tutorial_5; 6 and 7 are tutorial_7 and tutorial_8.
  if (currentTutorialScreen >= tutorialScreen_1 && currentTutorialScreen <= tutorialScreen_5) {
    SetActive(tutorial[currentTutorialScreen - 1], true);
  } else if (currentTutorialScreen == tutorialScreen_6) {
    SetActive(tutorial[6], true);
  } else if (currentTutorialScreen == tutorialScreen_7) {
    SetActive(tutorial[7], true);
  }
  // The arrows mark the ends: page 1 has no Back and page 7 no Next, while page 6 shows
  // tutorial[6] with both.
  SetActive(tutorial_Back, currentTutorialScreen != tutorialScreen_1);
  SetActive(tutorial_Next, currentTutorialScreen != tutorialScreen_7);
}

void Controller_GUIController::Clicked_Tutorial_Next() {
  // The range keeps the page within 1 .. 7; on the last page a further call just draws it again.
  if (currentTutorialScreen >= tutorialScreen_1 && currentTutorialScreen <= tutorialScreen_6) {
    ++currentTutorialScreen;
  }
  SwitchTutorialScreen();
}

void Controller_GUIController::Clicked_Tutorial_Back() {
  if (currentTutorialScreen >= tutorialScreen_2 && currentTutorialScreen <= tutorialScreen_7) {
    --currentTutorialScreen;
  }
  SwitchTutorialScreen();
}

void Controller_GUIController::Clicked_Tutorial_Done() {
  // Only while the tutorial is up: a stray call during a round would stop it and bring the
  // control options back.
  if (tutorialParent && !tutorialParent->activeSelf()) return;
  StartRound();
}

// Marks the scheme in whichever menu the state says is open, so currentGameState must be set
// before the call. In other states mark stays null and only the steering panel is updated.
void Controller_GUIController::ChangeControls() {
  for (int i = 1; i <= 2; ++i) {
    GameObject* mark = nullptr;
    if (SV::currentGameState == SV::GAME_PAUSE) {
      mark = Child(menu_GamePause, "Background_Pause/control_" + std::to_string(i) + "/isSelected");
    } else if (SV::currentGameState == SV::GAME_IDLE) {
      mark = Child(menu_ControlOption, "control_" + std::to_string(i) + "/isSelected");
    }
    // The mark is at full size on the scheme that is not in use: with currentControl 2, control_1
    // gets scale 1 and control_2 gets 0.
    SetScale(mark, i == SV::currentControl ? 0 : 1);
  }
  SetActive(LeftRightPanel, SV::currentControl == 2);
}

// isControl_Show at 1 means the options will be shown again, hence no tick; at 0 the tick appears.
void Controller_GUIController::ChangeDontShow() {
  SetScale(Child(menu_ControlOption, "Button_DontShowAgain/tickMark"),
           SV::isControl_Show == 1 ? 0 : 1);
}

// The two tests are opposites, so one hand brake is on and the other off for any stored scheme.
void Controller_GUIController::ShowHandBrakeForScheme() {
  SetActive(handBrake, SV::currentControl != 2);
  SetActive(handBrake_Mid, SV::currentControl == 2);
}

void Controller_GUIController::onPress_Acc() {
  SV::isAccPressed = true;
}
void Controller_GUIController::onRelease_Acc() {
  SV::isAccPressed = false;
}
void Controller_GUIController::onPress_Brake() {
  SV::isBrakePressed = true;
}
void Controller_GUIController::onRelease_Brake() {
  SV::isBrakePressed = false;
}
void Controller_GUIController::onPress_HB() {
  SV::isHBPressed = true;
}
void Controller_GUIController::onRelease_HB() {
  SV::isHBPressed = false;
}

void Controller_GUIController::onPress_right() {
  SV::isRightPressed = true;
  SV::isPressed = true;
}

void Controller_GUIController::onRelease_right() {
  SV::isRightPressed = false;
  // isPressed means that either steering button is held. With both down, releasing right leaves it
  // true because left still steers; releasing left then clears it.
  if (!SV::isLeftPressed) SV::isPressed = false;
}

void Controller_GUIController::onPress_Left() {
  SV::isLeftPressed = true;
  SV::isPressed = true;
}

void Controller_GUIController::onRelease_Left() {
  SV::isLeftPressed = false;
  if (!SV::isRightPressed) SV::isPressed = false;
}

// Looks the taxi up on every call, so no pointer is kept that could outlive the car. The result
// may be null, and callers have to test it.
engine::Rigidbody* Controller_GUIController::Taxi() {
  GameObject* car = GameObject::Find("Car");
  auto* body = car ? car->GetComponent<engine::Rigidbody>() : nullptr;
  if (!body) engine::Log::Warning("Controller_GUIController: no taxi \"Car\" with a rigid body");
  return body;
}

void Controller_GUIController::Clicked_Pause() {
  // A second pause must not get through: it would read the stopped taxi and overwrite the stored
  // velocities with zeros.
  if (!InState(SV::GAME_PLAY)) return;
  SV::currentGameState = SV::GAME_PAUSE;
  SetActive(menu_GamePlay, false);
  SetActive(menu_GamePause, true);
  if (engine::Rigidbody* body = Taxi()) {
    // Both velocities are read before either is set to zero, since Clicked_Resume gives them back.
    storedVelocity = body->velocity();
    storedAngVelocity = body->angularVelocity();
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  // Flags keep their value until something clears them, so a pedal held while pausing would
  // otherwise still count as pressed.
  SV::isAccPressed = false;
  SV::isBrakePressed = false;
  SV::isHBPressed = false;
  // Called after the state has become GAME_PAUSE, so that the marks in the pause menu are the ones
  // updated.
  ChangeControls();
}

void Controller_GUIController::Clicked_Resume() {
  if (!InState(SV::GAME_PAUSE)) return;
  SetActive(menu_GamePause, false);
  SetActive(menu_GamePlay, true);
  if (engine::Rigidbody* body = Taxi()) {
    body->SetVelocity(storedVelocity);
    body->SetAngularVelocity(storedAngVelocity);
  }
  storedVelocity = Vector3::zero();
  storedAngVelocity = Vector3::zero();
  SV::currentGameState = SV::GAME_PLAY;
  // The scheme may have been changed while paused. Clicked_Tilt and Clicked_JoyStick switch the
  // steering panel at once but leave the hand brakes to this call.
  ShowHandBrakeForScheme();
}

// Shared by Restart and Next. The statics survive a scene load, so whatever the new round must not
// inherit is reset by hand.
void Controller_GUIController::ResetForReload() {
  SV::carGear = 0;
  SV::currentTime = 0;
  SV::isCarHasCust = false;
  SV::whatIsCarDoing = SV::NOTHING;
  // The save sees the clock already at 0 but currentWave and currentCustomerCount as the round
  // left them, because those are reset further down. Moving this call changes the values it works
  // from.
  SaveProgress();
  SV::currentStartPoint_Group = 0;
  SV::isAccPressed = false;
  SV::isBrakePressed = false;
  SV::isHBPressed = false;
  SV::showScorePrompt = SV::showTimerPrompt = SV::showMoneyPrompt = false;
  SV::scorePromptValue = SV::timerPromptValue = SV::moneyPromptValue = 0;
  SV::currentWave = 0;
  SV::currentCustomerCount = 0;
  SetActive(menu_GamePause, false);
  SetActive(menu_GameOver, false);
  SetActive(menu_GameComp, false);
  // The scene is replaced only after kReloadDelay, so the taxi is stopped to keep it from rolling
  // on until then.
  if (engine::Rigidbody* body = Taxi()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  engine::SceneManager::LoadScene(kGameScene, kReloadDelay);
}

void Controller_GUIController::Clicked_Restart() {
  if (!InState(SV::GAME_PAUSE, SV::GAME_OVER)) return;
  // This is the one difference from Clicked_Next: a restart goes back to wave 1, whichever wave
  // was reached.
  SV::switchToWave = 1;
  ResetForReload();
}

void Controller_GUIController::Clicked_Next() {
  // switchToWave is left alone: the next wave after a won round, the same after a lost one.
  if (!InState(SV::GAME_PAUSE, SV::GAME_OVER)) return;
  ResetForReload();
}

void Controller_GUIController::Clicked_MainMenu() {
  if (!InState(SV::GAME_PAUSE, SV::GAME_OVER)) return;
  SetActive(menu_GamePause, false);
  // With NOT_IN_SCENE set, the handlers that test the state ignore further clicks while the menu
  // loads.
  SV::currentGameState = SV::NOT_IN_SCENE;
  SV::currentTime = 0;
  SV::isCarHasCust = false;
  SV::whatIsCarDoing = SV::NOTHING;
  SaveProgress();
  SV::showScorePrompt = SV::showTimerPrompt = SV::showMoneyPrompt = false;
  SV::scorePromptValue = SV::timerPromptValue = SV::moneyPromptValue = 0;
  SV::currentWave = 0;
  SV::carSpeed = 0;
  SV::currentRound_TimeLimit = kMenuRoundTime;
  engine::SceneManager::LoadScene(kMainMenuScene);
}

// Selects scheme 2, steering with the left and right buttons; Clicked_Tilt selects scheme 1.
// Either choice is stored at once, so it also holds for later rounds.
void Controller_GUIController::Clicked_JoyStick() {
  if (!InState(SV::GAME_PAUSE, SV::GAME_IDLE)) return;
  SV::currentControl = 2;
  SetActive(LeftRightPanel, true);
  engine::PlayerPrefs::SetInt("currentControl", SV::currentControl);
  ChangeControls();
}

void Controller_GUIController::Clicked_Tilt() {
  if (!InState(SV::GAME_PAUSE, SV::GAME_IDLE)) return;
  SV::currentControl = 1;
  SetActive(LeftRightPanel, false);
  engine::PlayerPrefs::SetInt("currentControl", SV::currentControl);
  ChangeControls();
}

void Controller_GUIController::Clicked_DontShow() {
  if (!InState(SV::GAME_IDLE)) return;
  // Flips between 1 and 0. The open dialog stays up; the new value counts the next time StartRound
  // runs.
  SV::isControl_Show = SV::isControl_Show == 1 ? 0 : 1;
  engine::PlayerPrefs::SetInt("isControl_Show", SV::isControl_Show);
  ChangeDontShow();
}

void Controller_GUIController::Clicked_OkControl() {
  if (!InState(SV::GAME_IDLE)) return;
  SetActive(menu_ControlOption, false);
  SetActive(menu_FareOption, false);
  ShowGamePlay();
}

void Controller_GUIController::Clicked_Fare(int number) {
  if (!InState(SV::GAME_IDLE) || number < 1 || number > kFareCount) return;
  // Numbers start at 1 and the table at 0: number 3 reads kFares[2], so CAT_C and 14 dollars are
  // set, fare_3's mark gets scale 1 and the others 0.
  const Fare& fare = kFares[number - 1];
  SV::currentCat = fare.cat;
  SV::currentCustomerFare = fare.dollars;
  currentSelectedFare = number;
  for (int i = 1; i <= kFareCount; ++i) {
    SetScale(Child(menu_FareOption, "fare_" + std::to_string(i) + "/isSelected"),
             i == number ? 1 : 0);
  }
  // Without the message object the choice still stands; just the text is not shown.
  GameObject* holder = GameObject::Find("Controller_Message");
  if (auto* message = holder ? holder->GetComponent<Controller_Message>() : nullptr) {
    message->ShowLowerMessage(fare.message);
  }
}

void Controller_GUIController::Clicked_OkFare() {
  if (!InState(SV::GAME_IDLE)) return;
  SetActive(menu_FareOption, false);
  ShowGamePlay();
}

void Controller_GUIController::Clicked_BonusButton() {
  if (!InState(SV::GAME_PLAY)) return;
  // The next offer is timed from the click and not from when the button appeared: clicked at 50
  // with a gap of 30, it returns at 80.
  bonusTime = SV::currentTime + bonusTimeGap;
  SetActive(bonusButton, false);
  SV::currentMoney = SV::AddToCounter(SV::currentMoney, kBonusMoney);
  SV::OfferMoneyPrompt(kBonusMoney);
}

void Controller_GUIController::UpdateSpeedoMeter() {
  // A fraction of the top speed, the same for both bars: 30 out of 120 fills a quarter of each.
  // carSpeed_TopTemp must not be zero.
  const float fill = SV::carSpeed / SV::carSpeed_TopTemp;
  if (speed_leftBar) speed_leftBar->SetFillAmount(fill);
  if (speed_rightBar) speed_rightBar->SetFillAmount(fill);
}

// Reads gameWin to pick the screen, so that has to be settled before the call. It does not touch
// currentGameState; the end screen's buttons work only once that is GAME_OVER.
void Controller_GUIController::SetGameOver() {
  SetActive(menu_GamePlay, false);
  GameObject* screen = SV::gameWin ? menu_GameComp : menu_GameOver;
  engine::UILabel* label = SV::gameWin ? label_ScoreWin : label_ScoreLose;
  SetActive(screen, true);
  if (label) label->SetText(std::to_string(SV::currentScore));
  if (engine::Rigidbody* body = Taxi()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  if (AdEngine::_instance) {
    AdEngine::_instance->fullAd();
  } else {
    engine::Log::Warning("Controller_GUIController: no ad manager for the full-screen ad");
  }

  ++rate_count;
  // The comparison is strict, so a limit of 2 would be passed on the third count. The count then
  // starts over, whether or not the prompt was opened.
  if (rate_count > kRatePromptAfter) {
    // No stored answer counts as "not yet": false is written and the prompt opens. Later it opens
    // again for as long as the stored value is false.
    if (!engine::PlayerPrefs::HasKey("rate_check")) {
      PreferenceArrays::SetBool("rate_check", false);
      OpenRatePrompt();
    } else if (!PreferenceArrays::GetBool("rate_check")) {
      OpenRatePrompt();
    }
    rate_count = 0;
  }

  // Submits once the high score has caught up with this round: with 100 against a current score of
  // 120 nothing is sent, with 120 it is. A high score of 0 is not sent either.
  if (SV::highScore >= SV::currentScore && SV::highScore > 0) SubmitHighScore();
}

void Controller_GUIController::OpenRatePrompt() {
  GameObject* rateUs = GameObject::Find("Rate_Us");
  if (auto* handler = rateUs ? rateUs->GetComponent<Rateus_Handler>() : nullptr) {
    handler->rate_us();
  } else {
    engine::Log::Warning("Controller_GUIController: no rate prompt \"Rate_Us\"");
  }
}

void Controller_GUIController::SubmitHighScore() {
  using Host = engine::DesktopHostActivity;
  score = SV::highScore;
  try {
    engine::HostValue answer =
        engine::HostBridge::Call(Host::kClassName, Host::kStaticField, "isLogin");
    // The host's answer can hold several types. get_if gives null for anything but a bool, which
    // then counts as not logged in.
    const bool* loggedIn = std::get_if<bool>(&answer);
    is_login = loggedIn && *loggedIn;
    if (is_login) {
      engine::HostBridge::Call(Host::kClassName, Host::kStaticField, "submitScoreOnGBoard",
                               {score, std::string(kLeaderboard)});
    }
  } catch (const engine::HostCallError& error) {
    // The round stays over; the score goes up with the next game over.
    engine::Log::Warning(std::string("Controller_GUIController: leaderboard: ") + error.what());
  }
}

// Saving goes through the component in the scene, so without that object the progress is not
// stored and just a warning is logged.
void Controller_GUIController::SaveProgress() {
  GameObject* holder = GameObject::Find("Controller_StaticValues");
  if (auto* values = holder ? holder->GetComponent<SV>() : nullptr) {
    values->SetPrefs_All();
  } else {
    engine::Log::Warning("Controller_GUIController: no \"Controller_StaticValues\" to save");
  }
}

}  // namespace taxi
