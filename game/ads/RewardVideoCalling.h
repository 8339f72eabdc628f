#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The watch-video caller on the object "Rate_Us". For now a request only notes itself in the
// log, and no video is ever on offer, so the watch-video buttons stay hidden.
class RewardVideoCalling : public engine::Behaviour {
  TAXI_COMPONENT(RewardVideoCalling)

 public:
  // The watch-video buttons are to be shown.
  static inline bool is_reward_btn = false;

  void onVideoAddCalling();

  void Reflect(engine::Reflector& r) override;
};

}  // namespace taxi
