#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The splash scene's privacy prompt: shown until the player accepts it once, then every start
// goes straight on to the main menu.
class Controller_EngineUI : public engine::Behaviour {
  TAXI_COMPONENT(Controller_EngineUI)

 public:
  static constexpr const char* kAcceptedKey = "PrivacyPolicy";
  static constexpr const char* kPromptPath = "UI Root/privacy_policy_prompt";
  static constexpr const char* kMainMenuScene = "Scene_MainMenu";

  engine::GameObject* privacy_policy_prompt = nullptr;

  void PrivacyPolicyAccept();
  void Clicked_LoadMenu();

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  // Enter accepts the prompt once the first start's consent panels are gone.
  void Update() override;
};

}  // namespace taxi
