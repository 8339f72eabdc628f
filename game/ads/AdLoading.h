#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace taxi {

// Puts the ad manager's events on the screen: the loading panel of rewarded videos, the loading
// panel of interstitials and the "sorry" panel when no video can be had. Lives through scene
// loads; listens only while enabled.
class AdLoading : public engine::Behaviour {
  TAXI_COMPONENT(AdLoading)

 public:
  static inline AdLoading* instance = nullptr;

  engine::GameObject* LoadingPrompt = nullptr;
  engine::GameObject* SorryPrompt = nullptr;
  engine::GameObject* InterLoadingPrompt = nullptr;
  bool loadingpromtenable = false;

  void EnableAdPrompt();
  void DisableAdPrompt();
  void EnableSorryPrompt();
  void EnableInterAdPrompt();
  void DisableInterAdPrompt();
  void SorryOk();

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  // The back key is the sorry panel's OK; the loading panels wait for their ad.
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace taxi
