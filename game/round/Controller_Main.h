#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

namespace taxi {

class Controller_Message;

// The rules of a round in the game scene: starts each customer wave, ends the round as won
// when every pick-up and drop-off is served or as lost when the timer runs out, keeps the high
// score and refreshes the HUD (timer, money, score, speed, gear, taxi meter, the pop-ups).
class Controller_Main : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Main)

 public:
  static constexpr const char* kHighScoreMessage = "You Made New High Score.";
  static constexpr float kRoundEndGuard = 10;     // s of play before an empty timer ends a round
  static constexpr float kMusicVolume = 0.05f;    // 0..1, music under the round
  static constexpr int kLastBlinkingSecond = 59;  // s, the timer blinks from here down

  // HUD widgets, found below UIRoot when the controller is created.
  engine::UILabel* label_RoundTimer = nullptr;
  engine::UILabel* label_Money = nullptr;
  engine::UILabel* label_Score = nullptr;
  engine::UISprite* taxiMeter = nullptr;
  engine::UILabel* speedMeter = nullptr;
  engine::UILabel* gearMeter = nullptr;
  engine::Vector3 carVelocity;     // m/s; declared, no rule uses it
  engine::Vector3 carAngVelocity;  // rad/s; declared, no rule uses it
  Controller_Message* controllerMesg = nullptr;

  // The new-high-score message has been shown; once per run of the app, across reloads.
  static inline bool showHighScorePrompt = false;

  float blinkTime = 0;     // s since the timer label last blinked
  float blinkTimeGap = 1;  // s, blink period

  // Pop-ups, each with a child "Label" and an animation; set in the scene.
  engine::GameObject* scorePrompt = nullptr;
  engine::GameObject* timerPrompt = nullptr;
  engine::GameObject* moneyPrompt = nullptr;
  engine::GameObject* UIRoot = nullptr;

  // Shows and clears every pending pop-up; runs in every game state.
  void ShowPendingPrompts();
  void CheckIfHasCustomer();
  void UpdateRoundTime();
  void UpdateScore();
  void UpdateMoney();
  void UpdateSpeedMeter();
  void UpdateGearMeter();

  // "R Gear", "0 Gear", "1st Gear" .. "5th Gear" for -1 .. 5; "0" for anything else.
  static std::string GearText(int gear);
  // A pop-up amount in its shortest decimal form: 10 -> "10", 12.5 -> "12.5".
  static std::string AmountText(float value);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Update() override;

 private:
  void ShowPrompt(engine::GameObject* prompt, const std::string& text, const char* animation);
  void CallSetGameOver();
};

}  // namespace taxi
