#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;

// Where a wheel touches the ground, filled by WheelCollider::GetGroundHit.
struct WheelHit {
  Vector3 point;        // world contact point, m
  Vector3 normal;       // unit ground normal
  Vector3 forwardDir;   // unit rolling direction along the ground, steer included
  Vector3 sidewaysDir;  // unit, to the wheel's right along the ground
  float force = 0;      // N, suspension load pressing the wheel on the ground
  // Longitudinal slip ratio: (ground speed - tyre surface speed) / the larger of the two
  // (at least 0.1 m/s). Negative while the wheel spins up (driving), positive while it
  // drags (braking); 1 for a locked wheel sliding forwards.
  float forwardSlip = 0;
  // Slip angle in radians: atan(sideways speed / forward speed) at the contact, positive when
  // the contact patch slides to the wheel's right.
  float sidewaysSlip = 0;
  Collider* collider = nullptr;  // the ground collider
};

}  // namespace engine
