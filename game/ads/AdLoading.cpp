#include "game/ads/AdLoading.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "engine/ui/InputOwner.h"
#include "game/ads/AdEngine.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(AdLoading);

namespace {

// Each panel change is logged: they are the only trace of an ad request a player sees.
void SetActive(engine::GameObject* object, bool active) {
  if (!object) return;
  // Compares before switching, so a repeated event, such as a second close of a hidden panel,
  // writes no log line.
  if (object->activeSelf() != active) {
    engine::Log::Info("AdLoading: " + object->name() + (active ? " shown" : " closed"));
  }
  object->SetActive(active);
}

}  // namespace

void AdLoading::Reflect(engine::Reflector& r) {
  r.Field("LoadingPrompt", LoadingPrompt);
  r.Field("SorryPrompt", SorryPrompt);
  r.Field("InterLoadingPrompt", InterLoadingPrompt);
  r.Handler("SorryOk", [this] { SorryOk(); });
}

void AdLoading::Start() {
  engine::DontDestroyOnLoad(&gameObject());
  if (!instance) instance = this;
}

void AdLoading::OnEnable() {
  AdEngine::OnLoadingAd.Add(this, [this] { EnableAdPrompt(); });
  AdEngine::OnAdLoaded.Add(this, [this] { DisableAdPrompt(); });
  AdEngine::OnSorryPrompt.Add(this, [this] { EnableSorryPrompt(); });
  AdEngine::OnInterLoadingAd.Add(this, [this] { EnableInterAdPrompt(); });
  AdEngine::OnInterAdLoaded.Add(this, [this] { DisableInterAdPrompt(); });
}

// The events are static and outlive this object while their handlers capture `this`, so they have
// to be removed before it goes away.
void AdLoading::OnDisable() {
  AdEngine::OnLoadingAd.Remove(this);
  AdEngine::OnAdLoaded.Remove(this);
  AdEngine::OnSorryPrompt.Remove(this);
  AdEngine::OnInterLoadingAd.Remove(this);
  AdEngine::OnInterAdLoaded.Remove(this);
}

void AdLoading::OnDestroy() {
  OnDisable();
  if (instance == this) instance = nullptr;
}

void AdLoading::EnableAdPrompt() {
  loadingpromtenable = true;
  SetActive(LoadingPrompt, true);
}

void AdLoading::DisableAdPrompt() {
  loadingpromtenable = false;
  SetActive(LoadingPrompt, false);
}

void AdLoading::EnableSorryPrompt() {
  SetActive(SorryPrompt, true);
}

void AdLoading::EnableInterAdPrompt() {
  // Connectivity is read when the event arrives, so no loading panel opens while the device
  // reports no network.
  const bool online =
      engine::Device::Current().reachability() != engine::NetworkReachability::NotReachable;
  if (online) SetActive(InterLoadingPrompt, true);
}

void AdLoading::DisableInterAdPrompt() {
  SetActive(InterLoadingPrompt, false);
}

void AdLoading::Update() {
  if (engine::InputOwner::LayerOf(SorryPrompt).backPressed()) SorryOk();
}

void AdLoading::SorryOk() {
  SetActive(SorryPrompt, false);
}

}  // namespace taxi
