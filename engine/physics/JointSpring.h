#pragma once

#include "engine/core/Reflector.h"

namespace engine {

// Spring and damper of a wheel suspension.
struct JointSpring {
  float spring = 35000;         // N/m
  float damper = 4500;          // N·s/m
  float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed

  void Reflect(Reflector& r) {
    r.Field("spring", spring);
    r.Field("damper", damper);
    r.Field("targetPosition", targetPosition);
  }
};

}  // namespace engine
