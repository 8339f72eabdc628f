/*
 * On start the code checks for one preference key: if it is there, the prompt stays hidden and the
 * main menu loads at once. Otherwise the prompt waits, and both the button handler and the confirm
 * key in Update end in PrivacyPolicyAccept, which writes that key.
 */
#include "game/menus/Controller_EngineUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputOwner.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_EngineUI);

void Controller_EngineUI::Reflect(engine::Reflector& r) {
  r.Handler("PrivacyPolicyAccept", [this] { PrivacyPolicyAccept(); });
  r.Handler("Clicked_LoadMenu", [this] { Clicked_LoadMenu(); });
}

void Controller_EngineUI::Start() {
  privacy_policy_prompt = engine::GameObject::Find(kPromptPath);
  const bool accepted = engine::PlayerPrefs::HasKey(kAcceptedKey);
  if (privacy_policy_prompt) privacy_policy_prompt->SetActive(!accepted);
  if (accepted) engine::SceneManager::LoadScene(kMainMenuScene);
}

void Controller_EngineUI::Update() {
  if (engine::InputOwner::LayerOf(privacy_policy_prompt).confirmPressed()) {
    PrivacyPolicyAccept();
  }
}

void Controller_EngineUI::PrivacyPolicyAccept() {
  // Start asks whether the key exists and never reads its value, so the stored 0 still counts as
  // accepted.
  engine::PlayerPrefs::SetInt(kAcceptedKey, 0);
  if (privacy_policy_prompt) privacy_policy_prompt->SetActive(false);
  engine::SceneManager::LoadScene(kMainMenuScene);
}

void Controller_EngineUI::Clicked_LoadMenu() {
  engine::SceneManager::LoadScene(kMainMenuScene);
}

}  // namespace taxi
