#pragma once

#include "engine/core/Reflector.h"
#include "engine/render/Camera.h"

namespace taxi {

// One camera of the vehicle and how it moves.
struct CameraTypeClassFree {
  enum class TipoRotac {
    LookAtThePlayer = 0,
    FirstPerson = 1,
    FollowPlayer = 2,
    Orbital = 3,
    Stop = 4,
    StraightStop = 5,
    OrbitalThatFollows = 6,
    ETS_StyleCamera = 7,
  };

  engine::Camera* _camera = nullptr;
  TipoRotac rotationType = TipoRotac::LookAtThePlayer;
  float volume = 1;  // 0..1, listener volume while this camera is in use (0 becomes 1)

  void Reflect(engine::Reflector& r) {
    r.Field("_camera", _camera);
    r.Field("rotationType", rotationType);
    r.Field("volume", volume);
  }
};

}  // namespace taxi
