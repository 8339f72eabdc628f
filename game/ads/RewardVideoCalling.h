#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace taxi {

// The watch-video buttons' end: asks the ad manager for a rewarded video and, once a rewarded
// view has finished, shows the congratulation panel; its button credits the reward.
class RewardVideoCalling : public engine::Behaviour {
  TAXI_COMPONENT(RewardVideoCalling)

 public:
  static constexpr int kVideoReward = 50;  // money for one watched video

  // The watch-video buttons are shown; the ad manager keeps it set.
  static inline bool is_reward_btn = false;

  engine::GameObject* VideoAddCongoPrompt = nullptr;  // its "Panel/Amount" shows the reward
  int amountForVideo = 0;                             // shown, not yet credited

  void onVideoAddCalling();
  void onRewardRecieved();
  void videoOkyBtn();

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  // Also: the back key is the congratulation panel's OK, its only answer.
  void Update() override;
};

}  // namespace taxi
