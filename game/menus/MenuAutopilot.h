#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace taxi {

// The autopilot's answers to the screens before a round: it accepts the privacy consent and
// the splash prompt, takes the daily bonus, presses Play in the main menu and leaves the garage as
// it is, so that `taxi --autopilot` reaches a round by itself from a fresh store. Each screen stays
// up for a moment before its button is pressed, once per visit. It lives on a run-long object of
// the first scene and does nothing unless the autopilot is enabled.
class MenuAutopilot : public engine::Behaviour {
  TAXI_COMPONENT(MenuAutopilot)

 public:
  static constexpr const char* kConsentOk = "PrivacyPolicy/Panel_PrivacyPolicy/Button_OK";
  static constexpr const char* kSplashAccept = "UI Root/privacy_policy_prompt/Button_Accept";
  static constexpr const char* kMainPage = "UI Root/MainMenu";
  static constexpr const char* kBonusPanel = "UI Root/DailyBonus/Panel";
  static constexpr const char* kBonusOk = "UI Root/DailyBonus/Panel/Ok";
  static constexpr const char* kGarageScene = "Scene_Garage";

  float answerDelay = 0.5f;  // s a screen stays up before its button is pressed

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Update() override;

 private:
  enum class Screen { None, Consent, Splash, DailyBonus, MainMenu, Garage };
  Screen Showing() const;
  // False while the answer's button does not own the input (a prompt lies over it).
  bool Answer(Screen screen);

  Screen screen_ = Screen::None;
  float shownFor_ = 0;  // s the current screen has been up
  bool answered_ = false;
  std::string scene_;
};

}  // namespace taxi
