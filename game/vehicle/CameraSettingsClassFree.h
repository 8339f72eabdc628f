#pragma once

#include "engine/core/Reflector.h"
#include "game/vehicle/ETSStyleCameraCameraSettingsClassFree.h"
#include "game/vehicle/FirstPersonCameraSettingsClassFree.h"
#include "game/vehicle/FollowPlayerCameraSettingsClassFree.h"
#include "game/vehicle/OrbitalCameraSettingsClassFree.h"

namespace taxi {

// Settings shared by the vehicle's cameras, one record per camera kind. The records are
// always present, so a scene that leaves them out gets these defaults.
struct CameraSettingsClassFree {
  float near = 0.03f;         // m, near clip plane of the close-up camera types
  float impactTremor = 0.1f;  // m, camera shake amplitude on impacts
  ETSStyleCameraCameraSettingsClassFree ETS_StyleCamera;
  FollowPlayerCameraSettingsClassFree followPlayerCamera;
  FirstPersonCameraSettingsClassFree firstPersonCamera;
  OrbitalCameraSettingsClassFree orbitalCamera;

  void Reflect(engine::Reflector& r) {
    r.Field("near", near);
    r.Field("impactTremor", impactTremor);
    r.Field("ETS_StyleCamera", ETS_StyleCamera);
    r.Field("followPlayerCamera", followPlayerCamera);
    r.Field("firstPersonCamera", firstPersonCamera);
    r.Field("orbitalCamera", orbitalCamera);
  }
};

}  // namespace taxi
