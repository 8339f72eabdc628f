#include "game/ads/RewardVideoCalling.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(RewardVideoCalling);

void RewardVideoCalling::Reflect(engine::Reflector& r) {
  r.Handler("onVideoAddCalling", [this] { onVideoAddCalling(); });
}

void RewardVideoCalling::onVideoAddCalling() {
  engine::Log::Info("RewardVideoCalling: rewarded video requested");
}

}  // namespace taxi
