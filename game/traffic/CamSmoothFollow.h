#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace engine {
class Transform;
}

namespace taxi {

// A follow camera for any target: turns towards the target's direction of travel (or its
// heading) with damped yaw and height, from a fixed horizontal distance behind it.
class CamSmoothFollow : public engine::Behaviour {
  TAXI_COMPONENT(CamSmoothFollow)

 public:
  static constexpr float kMinTravelSpeed = 1;  // m/s below which the travel direction is kept

  engine::Transform* target = nullptr;
  float distance = 5;               // m, horizontal, behind the target
  float height = 5;                 // m above the target
  float targetHeightRatio = 0.5f;   // share of `height` above the target's centre to look at
  float heightDamping = 2;          // 1/s
  float rotationDamping = 3;        // 1/s
  bool followVelocity = true;       // travel direction (true) or the target's heading (false)
  float velocityDamping = 5;        // 1/s
  engine::Vector3 lastPos;          // the target's position on the previous frame
  engine::Vector3 currentVelocity;  // m/s, smoothed
  float wantedRotationAngle = 0;    // degrees of yaw
  bool reset = true;                // the next frame starts the follow state afresh

  void Reflect(engine::Reflector& r) override;
  void LateUpdate() override;

 private:
  engine::Vector3 LookAtPoint() const;
};

}  // namespace taxi
