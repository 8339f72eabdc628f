#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Camera;
class Rigidbody;
class Transform;
}  // namespace engine

namespace taxi {

// A chase camera behind the player's taxi ("Car"): trails along its smoothed direction of
// travel, widens the view with speed and pulls in where a collider stands in between.
class CarCamera : public engine::Behaviour {
  TAXI_COMPONENT(CarCamera)

 public:
  static constexpr const char* kTaxiName = "Car";
  static constexpr float kFullSpeed = 70;        // m/s where the view is widest
  static constexpr float kMinSpeedShare = 0.2f;  // floor of the speed share
  static constexpr float kNarrowView = 55;       // degrees
  static constexpr float kWideView = 72;         // degrees
  static constexpr float kFarDistance = 7.5f;    // m
  static constexpr float kNearDistance = 6.5f;   // m
  static constexpr float kMovingSpeed = 0.1f;    // carSpeed from which the travel direction counts

  engine::Transform* target = nullptr;               // set to "Car" on the first frame
  float height = 1.5f;                               // m, look-at point above the target
  float velocityDamping = 3;                         // 1/s
  int ignoreLayers = engine::LayerMask::kAllLayers;  // layers that never block the camera
  float backDistance = 1.5f;        // m, behind the target along its own forward axis
  engine::Vector3 prevVelocity;     // m/s, smoothed, horizontal
  engine::Vector3 currentVelocity;  // the trailing direction

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  engine::Rigidbody* TargetBody() const;
  engine::Camera* camera_ = nullptr;
  int obstacleLayers_ = 0;
};

}  // namespace taxi
