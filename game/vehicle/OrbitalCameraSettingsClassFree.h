#pragma once

#include "engine/core/Reflector.h"

namespace taxi {

// Camera orbiting the vehicle at fixed world angles.
struct OrbitalCameraSettingsClassFree {
  float sensibility = 0.8f;  // rotation sensitivity (no input reaches the cameras)
  float speedScrool = 1;     // zoom speed (no input reaches the cameras)
  float speedYAxis = 0.5f;   // pitch speed (no input reaches the cameras)
  float minDistance = 5;     // m, closest orbit while free
  float maxDistance = 500;   // m, farthest orbit
  bool invertRotationJoystick = true;

  void Reflect(engine::Reflector& r) {
    r.Field("sensibility", sensibility);
    r.Field("speedScrool", speedScrool);
    r.Field("speedYAxis", speedYAxis);
    r.Field("minDistance", minDistance);
    r.Field("maxDistance", maxDistance);
    r.Field("invertRotationJoystick", invertRotationJoystick);
  }
};

}  // namespace taxi
