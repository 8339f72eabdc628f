/*
 * Decides once, on Start, whether to ask for consent, and afterwards turns clicks and keys into
 * panel switches. Start looks up the three panels by name and then hides them, goes on to the
 * splash scene or shows the policy panel. From then on Update and the registered button handlers
 * call the same methods, so keyboard and pointer lead to the same result. What is remembered
 * between runs is the presence of one stored key; the check-box flag is not written there.
 */
#include "game/menus/PrivacyPolicy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UISprite.h"

namespace taxi {

using engine::PlayerPrefs;

TAXI_REGISTER_COMPONENT(PrivacyPolicy);

namespace {

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void PrivacyPolicy::Reflect(engine::Reflector& r) {
  r.Field("isPrivacyPolicyAccept", isPrivacyPolicyAccept);
  r.Handler("OnPrivacyOkButtonClick", [this] { OnPrivacyOkButtonClick(); });
  r.Handler("OnPrivacyButtonClick", [this] { OnPrivacyButtonClick(); });
  r.HandlerWithObject("OnPrivacyCheckBoxButtonClick",
                      [this](engine::GameObject* g) { OnPrivacyCheckBoxButtonClick(g); });
  r.Handler("OnPrivacyExitButtonClick", [this] { OnPrivacyExitButtonClick(); });
  r.Handler("OnPrivacyBackButtonClick", [this] { OnPrivacyBackButtonClick(); });
  r.Handler("OnPrivacyTextBackButtonClick", [this] { OnPrivacyTextBackButtonClick(); });
}

void PrivacyPolicy::Awake() {
  // Awake comes before Start, so the object is already kept when PrivacyPolicyStart loads the
  // splash scene.
  engine::DontDestroyOnLoad(&gameObject());
}

void PrivacyPolicy::Start() {
  PrivacyPolicyStart();
}

void PrivacyPolicy::PrivacyPolicyStart() {
  Panel_PrivacyPolicy = engine::GameObject::Find("Panel_PrivacyPolicy");
  Panel_PrivacyPolicyAccept = engine::GameObject::Find("Panel_PrivacyPolicyAccept");
  Panel_PrivacyText = engine::GameObject::Find("Panel_PrivacyText");
  // Hidden up front because none of the three outcomes below begins with the text.
  SetActive(Panel_PrivacyText, false);
  if (!askOnStart) {
    SetActive(Panel_PrivacyPolicy, false);
    SetActive(Panel_PrivacyPolicyAccept, false);
    return;
  }
  // Only the key's presence counts; its stored value is not read here.
  if (PlayerPrefs::HasKey(kFirstTimeKey)) {
    SetActive(Panel_PrivacyPolicy, false);
    SetActive(Panel_PrivacyPolicyAccept, false);
    engine::SceneManager::LoadScene(kSplashScene);
    return;
  }
  SetActive(Panel_PrivacyPolicy, true);
  SetActive(Panel_PrivacyPolicyAccept, false);
}

void PrivacyPolicy::Update() {
  // The panels are asked in the order text, accept, policy, and the first two return after acting.
  // Otherwise the press that closes one of them could also reach the policy panel it brings back,
  // and Escape would then quit the app.
  const engine::InputLayer& text = engine::InputOwner::LayerOf(Panel_PrivacyText);
  if (text.confirmPressed() || text.backPressed()) {
    OnPrivacyTextBackButtonClick();
    return;
  }
  const engine::InputLayer& terms = engine::InputOwner::LayerOf(Panel_PrivacyPolicyAccept);
  if (terms.confirmPressed() || terms.backPressed()) {
    OnPrivacyBackButtonClick();
    return;
  }
  const engine::InputLayer& policy = engine::InputOwner::LayerOf(Panel_PrivacyPolicy);
  if (policy.GetKeyDown("space")) {
    engine::Transform* box = Panel_PrivacyPolicy->transform().Find("CheckBox");
    OnPrivacyCheckBoxButtonClick(box ? &box->gameObject() : nullptr);
  }
  if (policy.GetKeyDown("l")) OnPrivacyButtonClick();
  if (policy.confirmPressed()) OnPrivacyOkButtonClick();
  if (policy.backPressed()) OnPrivacyExitButtonClick();
}

void PrivacyPolicy::OnPrivacyCheckBoxButtonClick(engine::GameObject* g) {
  auto* box = g ? g->GetComponent<engine::UISprite>() : nullptr;
  if (!box) return;
  // The sprite name is the state that is tested, and the flag follows it. A sprite with some other
  // name changes neither.
  if (box->spriteName() == kUnchecked) {
    box->SetSpriteName(kChecked);
    isPrivacyPolicyAccept = true;
  } else if (box->spriteName() == kChecked) {
    box->SetSpriteName(kUnchecked);
    isPrivacyPolicyAccept = false;
  }
}

void PrivacyPolicy::OnPrivacyOkButtonClick() {
  if (isPrivacyPolicyAccept) {
    SetActive(Panel_PrivacyPolicy, false);
    SetActive(Panel_PrivacyPolicyAccept, true);
    return;
  }
  // With the key already stored, the splash scene has been requested before, so another press must
  // not load it twice.
  if (PlayerPrefs::HasKey(kFirstTimeKey)) return;
  PlayerPrefs::SetInt(kFirstTimeKey, 1);
  SetActive(Panel_PrivacyPolicy, false);
  SetActive(Panel_PrivacyPolicyAccept, false);
  engine::SceneManager::LoadScene(kSplashScene);
}

void PrivacyPolicy::OnPrivacyBackButtonClick() {
  SetActive(Panel_PrivacyPolicy, true);
  SetActive(Panel_PrivacyPolicyAccept, false);
}

void PrivacyPolicy::OnPrivacyExitButtonClick() {
  engine::Device::Current().Quit();
}

void PrivacyPolicy::OnPrivacyButtonClick() {
  std::string url = engine::Settings::Current().GetString("menus.privacyPolicyUrl");
  if (!url.empty()) {
    // The policy panel stays up in this case; only the built-in text below takes its place.
    engine::Device::Current().OpenURL(url);
    return;
  }
  SetActive(Panel_PrivacyPolicy, false);
  SetActive(Panel_PrivacyText, true);
}

void PrivacyPolicy::OnPrivacyTextBackButtonClick() {
  SetActive(Panel_PrivacyText, false);
  SetActive(Panel_PrivacyPolicy, true);
}

}  // namespace taxi
