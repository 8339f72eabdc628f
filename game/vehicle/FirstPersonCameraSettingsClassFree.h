#pragma once

#include "engine/core/Reflector.h"

namespace taxi {

// Driver's-eye camera.
struct FirstPersonCameraSettingsClassFree {
  float sensibility = 10;      // rotation sensitivity (no input reaches the cameras)
  float horizontalAngle = 65;  // degrees, look range left and right
  float verticalAngle = 20;    // degrees, look range up and down

  void Reflect(engine::Reflector& r) {
    r.Field("sensibility", sensibility);
    r.Field("horizontalAngle", horizontalAngle);
    r.Field("verticalAngle", verticalAngle);
  }
};

}  // namespace taxi
