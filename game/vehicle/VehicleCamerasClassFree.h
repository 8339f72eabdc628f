#pragma once

#include <vector>

#include "engine/core/Reflector.h"
#include "game/vehicle/CameraSettingsClassFree.h"
#include "game/vehicle/CameraTypeClassFree.h"

namespace taxi {

// The vehicle's own cameras; index 0 is the one in use.
struct VehicleCamerasClassFree {
  // Put the vehicle on layer 2 (skipped by line casts) for follow and orbital cameras.
  bool setLayers = true;
  std::vector<CameraTypeClassFree> cameras;
  CameraSettingsClassFree cameraSettings;

  void Reflect(engine::Reflector& r) {
    r.Field("setLayers", setLayers);
    r.Field("cameras", cameras);
    r.Field("cameraSettings", cameraSettings);
  }
};

}  // namespace taxi
