/*
 * Publishes the first instance to wake as the shared _instance and answers ad requests with log
 * lines.
 */
#include "game/round/AdEngine.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(AdEngine);

void AdEngine::Awake() {
  if (!_instance) _instance = this;
}

void AdEngine::OnDestroy() {
  // Only the published instance clears the pointer, so destroying a duplicate leaves the first one
  // reachable.
  if (_instance == this) _instance = nullptr;
}

void AdEngine::fullAd() {
  engine::Log::Info("AdEngine: full-screen ad requested");
}

void AdEngine::HideAds() {
  engine::Log::Info("AdEngine: banners hidden");
}

void AdEngine::UnHideAds(bool Top) {
  engine::Log::Info(std::string("AdEngine: banner shown at the ") + (Top ? "top" : "bottom"));
}

}  // namespace taxi
