#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The privacy-policy consent of the very first start. It lives on a run-long object of the
// first scene together with its panels, so its first-frame check runs once per run of the app:
// a later start loads "Scene_Splash" in the same frame as the start-up behaviour does (one
// load), and a first start loads it once, from the OK button.
class PrivacyPolicy : public engine::Behaviour {
  TAXI_COMPONENT(PrivacyPolicy)

 public:
  static constexpr const char* kFirstTimeKey = "FirstTimeEntry";
  static constexpr const char* kSplashScene = "Scene_Splash";
  static constexpr const char* kUnchecked = "check_sign";
  static constexpr const char* kChecked = "check_bar";

  // False when a scene is opened by name (the app's --scene): the consent then neither shows
  // nor loads anything, and nothing is stored.
  static inline bool askOnStart = true;

  engine::GameObject* Panel_PrivacyPolicy = nullptr;
  engine::GameObject* Panel_PrivacyPolicyAccept = nullptr;
  // The game's own privacy text, shown when no policy page is set.
  engine::GameObject* Panel_PrivacyText = nullptr;
  bool isPrivacyPolicyAccept = false;

  void PrivacyPolicyStart();
  void OnPrivacyOkButtonClick();
  void OnPrivacyButtonClick();
  void OnPrivacyCheckBoxButtonClick(engine::GameObject* g);
  void OnPrivacyExitButtonClick();
  void OnPrivacyBackButtonClick();
  void OnPrivacyTextBackButtonClick();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  // Keys work the panels: Enter OK (or back on the accept panel and the text), Space the check
  // box, L the policy page, Escape leaves the app (or goes back on the accept panel and the
  // text).
  void Update() override;
};

}  // namespace taxi
