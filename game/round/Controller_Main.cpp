/*
 * Runs a round frame by frame on the shared values in Controller_StaticValues. Awake finds the
 * widgets and resets the game state; Update then shows pending pop-ups in every state but applies
 * the round rules only during GAME_PLAY. Starting a wave goes through Controller_PickDrop, which
 * fills in the time limit and the totals that the later steps count down or test. A finished
 * round, won or lost, sets GAME_OVER and sends SetGameOver to the UI.
 */
#include "game/round/Controller_Main.h"

#include <charconv>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdEngine.h"
#include "game/round/Controller_Message.h"
#include "game/round/Controller_PickDrop.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_Main);

namespace {

// Logs one error whether the path or the component is missing and returns null, so each widget
// must be tested before use.
template <class T>
T* FindBelow(engine::GameObject& root, const char* path) {
  engine::Transform* found = root.transform().Find(path);
  T* component = found ? found->gameObject().GetComponent<T>() : nullptr;
  if (!component) {
    engine::Log::Error("Controller_Main: no " + std::string(T::StaticTypeName()) + " at '" +
                       root.name() + "/" + path + "'");
  }
  return component;
}

}  // namespace

// The HUD widgets are left out because Awake looks them up itself.
void Controller_Main::Reflect(engine::Reflector& r) {
  r.Field("carVelocity", carVelocity);
  r.Field("carAngVelocity", carAngVelocity);
  r.Field("blinkTime", blinkTime);
  r.Field("blinkTimeGap", blinkTimeGap);
  r.Field("scorePrompt", scorePrompt);
  r.Field("timerPrompt", timerPrompt);
  r.Field("moneyPrompt", moneyPrompt);
  r.Field("UIRoot", UIRoot);
}

void Controller_Main::Awake() {
  if (AdEngine::_instance) {
    AdEngine::_instance->HideAds();
  } else {
    engine::Log::Warning("Controller_Main: no ad manager to hide the banner");
  }
  SV::currentLoadedScene = SV::SCENE_GAME;
  // Holds back the round rules in Update until the state becomes GAME_PLAY.
  SV::currentGameState = SV::NONE;

  if (UIRoot) {
    label_RoundTimer = FindBelow<engine::UILabel>(*UIRoot, "GamePlay/Timer/Label");
    label_Money = FindBelow<engine::UILabel>(*UIRoot, "GamePlay/Money/Label");
    label_Score = FindBelow<engine::UILabel>(*UIRoot, "GamePlay/Score/Label");
    taxiMeter = FindBelow<engine::UISprite>(*UIRoot, "GamePlay/SpeedoMeter/meter/text");
    speedMeter = FindBelow<engine::UILabel>(*UIRoot, "GamePlay/SpeedoMeter/meter_2/text");
    gearMeter = FindBelow<engine::UILabel>(*UIRoot, "GamePlay/SpeedoMeter/meter_3/text");
  } else {
    engine::Log::Error("Controller_Main: UIRoot is not set; the HUD stays blank");
  }

  if (engine::GameObject* message = engine::GameObject::Find("Controller_Message")) {
    controllerMesg = message->GetComponent<Controller_Message>();
  }
  if (!controllerMesg) engine::Log::Error("Controller_Main: no Controller_Message");

  engine::GameObject* holder = engine::GameObject::Find("Controller_StaticValues");
  // A missing holder or audio source just leaves the volume as it was.
  if (auto* music = holder ? holder->GetComponent<engine::AudioSource>() : nullptr) {
    music->SetVolume(kMusicVolume);
  }
}

void Controller_Main::Update() {
  // Comes before the state check, so a bonus offered as the round ends still pops up.
  ShowPendingPrompts();
  if (SV::currentGameState != SV::GAME_PLAY) return;
  // A round that ends in one step still runs the rest of the frame's HUD rules.
  CheckIfHasCustomer();
  // Must follow the wave check, which may have just set a new time limit: wave 1 begins at 200 s
  // and loses its first frame's time here.
  UpdateRoundTime();
  UpdateScore();
  UpdateMoney();
  UpdateSpeedMeter();
  UpdateGearMeter();
}

void Controller_Main::ShowPendingPrompts() {
  if (SV::showScorePrompt) {
    ShowPrompt(scorePrompt, "GOT " + AmountText(SV::scorePromptValue) + " BONUS",
               "scorePromptAnim");
    // Value and flag are cleared even when the prompt object is missing, so an offer is handled
    // once and does not return on the next frame.
    SV::scorePromptValue = 0;
    SV::showScorePrompt = false;
  }
  if (SV::showTimerPrompt) {
    ShowPrompt(timerPrompt, "GOT " + AmountText(SV::timerPromptValue) + " SECONDS",
               "timerPromptAnim");
    SV::timerPromptValue = 0;
    SV::showTimerPrompt = false;
  }
  if (SV::showMoneyPrompt) {
    ShowPrompt(moneyPrompt, "GOT " + AmountText(SV::moneyPromptValue) + " $", "moneyPromptAnim");
    SV::moneyPromptValue = 0;
    SV::showMoneyPrompt = false;
  }
}

// Missing parts are skipped quietly: without a label the animation still plays, and without an
// animation the text still changes.
void Controller_Main::ShowPrompt(engine::GameObject* prompt, const std::string& text,
                                 const char* animation) {
  if (!prompt) return;
  if (engine::Transform* child = prompt->transform().Find("Label")) {
    if (auto* label = child->gameObject().GetComponent<engine::UILabel>()) label->SetText(text);
  }
  if (auto* player = prompt->GetComponent<engine::UIAnimation>()) player->Play(animation);
}

void Controller_Main::CheckIfHasCustomer() {
  if (SV::currentWave != SV::switchToWave) {
    // The first frame of play after every load comes here, so a wave's points are always
    // switched on before its totals can read as served.
    SV::currentWave = SV::switchToWave;
    // The wave is already marked as current, so a missing Controller_PickDrop is logged once per
    // wave and not on every frame.
    engine::GameObject* holder = engine::GameObject::Find("Controller_PickDrop");
    if (auto* pickDrop = holder ? holder->GetComponent<Controller_PickDrop>() : nullptr) {
      pickDrop->ShufflePoints();
      pickDrop->ActivatePickPoints();
    } else {
      engine::Log::Error("Controller_Main: no Controller_PickDrop to start wave " +
                         std::to_string(SV::currentWave));
    }
  } else if (SV::totalPickAvailable == 0 && SV::totalDropAvailable == 0) {
    // Both totals must be 0, so a customer still waiting for a drop-off keeps the round going.
    // Winning wave 3 sets switchToWave to 4, which makes the next frame of play start wave 4. The
    // result is stored before SetGameOver is sent, so its handler can read it.
    SV::switchToWave = SV::currentWave + 1;
    SV::gameWin = true;
    SV::currentGameState = SV::GAME_OVER;
    CallSetGameOver();
  }
  if (taxiMeter) taxiMeter->SetSpriteName(SV::currentCustomerCount <= 0 ? "for_hire" : "booked");
}

// Works in whole seconds cut toward zero: 59.9 s left reads 59 and already blinks, and 0.9 s left
// reads 0 and already counts as empty.
void Controller_Main::UpdateRoundTime() {
  SV::currentRound_TimeLimit -= engine::Time::deltaTime;
  const int secondsLeft = static_cast<int>(SV::currentRound_TimeLimit);  // toward zero
  std::string text = std::to_string(secondsLeft);
  if (secondsLeft <= kLastBlinkingSecond) {
    // The label is blank for a single frame, then the count starts again from 0; with a gap of 1
    // that is about once a second.
    if (blinkTime >= blinkTimeGap) {
      text.clear();
      blinkTime = 0;
    } else {
      blinkTime += engine::Time::deltaTime;
    }
  } else {
    // Time added above the blinking range restarts the blink count, so the next blink waits a full
    // gap.
    blinkTime = 0;
  }
  if (label_RoundTimer) label_RoundTimer->SetText(text);
  // An empty timer ends the round only after the first seconds of play.
  if (secondsLeft <= 0 && SV::currentTime > kRoundEndGuard) {
    SV::currentGameState = SV::GAME_OVER;
    CallSetGameOver();
  }
}

void Controller_Main::UpdateScore() {
  if (label_Score) label_Score->SetText(std::to_string(SV::currentScore));
  // Equalling the record counts as a new one: 100 against a stored 100 shows the message. The test
  // for more than 0 stops a fresh game from announcing 0 against 0.
  if (SV::currentScore >= SV::highScore && SV::currentScore > 0) {
    SV::highScore = SV::currentScore;
    if (!showHighScorePrompt) {
      showHighScorePrompt = true;
      if (controllerMesg) controllerMesg->ShowLowerMessage(kHighScoreMessage);
    }
  }
}

void Controller_Main::UpdateMoney() {
  if (label_Money) label_Money->SetText(std::to_string(SV::currentMoney));
}

void Controller_Main::UpdateSpeedMeter() {
  // The fraction is dropped, not rounded: 42.9 shows as "42 mph".
  if (speedMeter) speedMeter->SetText(std::to_string(static_cast<int>(SV::carSpeed)) + " mph");
}

void Controller_Main::UpdateGearMeter() {
  if (gearMeter) gearMeter->SetText(GearText(SV::carGear));
}

std::string Controller_Main::GearText(int gear) {
  switch (gear) {
    case -1:
      return "R Gear";
    case 0:
      return "0 Gear";
    case 1:
      return "1st Gear";
    case 2:
      return "2nd Gear";
    case 3:
      return "3rd Gear";
    case 4:
      return "4th Gear";
    case 5:
      return "5th Gear";
    default:
      return "0";
  }
}

// Without a precision argument, to_chars writes the fewest digits that read back as the same
// float, and the fixed format rules out exponents. The largest float needs 39 digits, so the
// buffer has room to spare; the fallback would print six decimals.
std::string Controller_Main::AmountText(float value) {
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

// Callers set GAME_OVER first, so the round rules stop from the next frame even if nobody answers
// the message.
void Controller_Main::CallSetGameOver() {
  engine::GameObject* uiRoot = engine::GameObject::Find("UI Root");
  if (!uiRoot || !uiRoot->SendMessage("SetGameOver")) {
    engine::Log::Error("Controller_Main: no SetGameOver on 'UI Root'");
  }
}

}  // namespace taxi
