#pragma once

#include "engine/core/Reflector.h"

namespace taxi {

// Cab-view camera.
struct ETSStyleCameraCameraSettingsClassFree {
  float sensibility = 10;     // rotation sensitivity (no input reaches the cameras)
  float ETS_CameraShift = 2;  // m, sideways lean range of the cab view

  void Reflect(engine::Reflector& r) {
    r.Field("sensibility", sensibility);
    r.Field("ETS_CameraShift", ETS_CameraShift);
  }
};

}  // namespace taxi
