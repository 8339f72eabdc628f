#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The rewarded-video caller on "Rate_Us". Until the ad networks are in, no video is ever
// ready: the offer button stays hidden and a request only notes itself in the log.
class RewardVideoCalling : public engine::Behaviour {
  TAXI_COMPONENT(RewardVideoCalling)

 public:
  // A rewarded video is ready to be offered.
  static inline bool is_reward_btn = false;

  void onVideoAddCalling();

  void Reflect(engine::Reflector& r) override;
};

}  // namespace taxi
