/*
 * Passes a request for a video to the ad manager and later turns its reward flag into money. The
 * shared AdEngine::videoAdReward carries the answer: Update polls it, the panel shows the amount,
 * and videoOkyBtn adds it to currentMoney and the preferences. Money changes at OK, not when the
 * view ends.
 */
#include "game/ads/RewardVideoCalling.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UILabel.h"
#include "game/ads/AdEngine.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(RewardVideoCalling);

namespace {

void ShowPanel(engine::GameObject* panel, bool show) {
  if (!panel) return;
  // Logged on a change of state only, so an OK while the panel is already hidden leaves no line.
  if (panel->activeSelf() != show) {
    engine::Log::Info("RewardVideoCalling: " + panel->name() + (show ? " shown" : " closed"));
  }
  panel->SetActive(show);
}

}  // namespace

void RewardVideoCalling::Reflect(engine::Reflector& r) {
  r.Field("VideoAddCongoPrompt", VideoAddCongoPrompt);
  r.Handler("onVideoAddCalling", [this] { onVideoAddCalling(); });
  r.Handler("videoOkyBtn", [this] { videoOkyBtn(); });
}

void RewardVideoCalling::Start() {
  if (VideoAddCongoPrompt) VideoAddCongoPrompt->SetActive(false);  // quietly: nothing was shown
}

void RewardVideoCalling::Update() {
  if (engine::InputOwner::LayerOf(VideoAddCongoPrompt).backPressed()) videoOkyBtn();
  if (!AdEngine::videoAdReward) return;
  // Cleared before the reward is handled, so one finished view opens the panel once and not again
  // on the next frame.
  AdEngine::videoAdReward = false;
  onRewardRecieved();
}

void RewardVideoCalling::onVideoAddCalling() {
  if (AdEngine::_instance) {
    AdEngine::_instance->videoAd();
  } else {
    engine::Log::Warning("RewardVideoCalling: no ad manager for the video");
  }
}

void RewardVideoCalling::onRewardRecieved() {
  amountForVideo = kVideoReward;
  if (!VideoAddCongoPrompt) return;
  ShowPanel(VideoAddCongoPrompt, true);
  if (engine::Transform* amount = VideoAddCongoPrompt->transform().Find("Panel/Amount")) {
    if (auto* label = amount->gameObject().GetComponent<engine::UILabel>()) {
      label->SetText(std::to_string(amountForVideo));
    }
  }
}

void RewardVideoCalling::videoOkyBtn() {
  Controller_StaticValues::currentMoney =
      Controller_StaticValues::AddToCounter(Controller_StaticValues::currentMoney, amountForVideo);
  engine::PlayerPrefs::SetInt("currentMoney", Controller_StaticValues::currentMoney);
  // Zeroed once credited, so that a second OK passes 0 instead of paying the same 50 again.
  amountForVideo = 0;
  ShowPanel(VideoAddCongoPrompt, false);
}

}  // namespace taxi
