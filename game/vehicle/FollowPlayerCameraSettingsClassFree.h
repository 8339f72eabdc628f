#pragma once

#include "engine/core/Reflector.h"

namespace taxi {

// Chase camera that trails an anchor behind the vehicle.
struct FollowPlayerCameraSettingsClassFree {
  float spinSpeed = 15;         // 1/s, how fast it turns toward the vehicle (customLookAt)
  float displacementSpeed = 5;  // 1/s, how fast it moves toward its anchor
  bool customLookAt = false;    // turn smoothly instead of looking at the vehicle at once

  void Reflect(engine::Reflector& r) {
    r.Field("spinSpeed", spinSpeed);
    r.Field("displacementSpeed", displacementSpeed);
    r.Field("customLookAt", customLookAt);
  }
};

}  // namespace taxi
