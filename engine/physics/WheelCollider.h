#pragma once

#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

struct BodyMotion;

// A wheel of a vehicle: a ray cast suspension with slip-based tyre friction, working on the
// Rigidbody above it. The suspension hangs from the object's position (plus center) along the
// object's down axis; the wheel rolls along the object's forward axis turned by steerAngle.
class WheelCollider : public Collider {
  TAXI_COMPONENT(WheelCollider)

 public:
  WheelCollider();

  float mass = 20;                  // kg, wheel mass (spin inertia = mass x radius² / 2)
  float radius = 0.5f;              // m
  float wheelDampingRate = 0.25f;   // N·m·s, spin lost to bearings
  float suspensionDistance = 0.3f;  // m, travel from fully compressed to fully extended
  // m, where suspension and tyre forces act, above the contact point along the suspension.
  float forceAppPointDistance = 0;
  JointSpring suspensionSpring;
  // Rolling direction; its slip is the slip ratio of WheelHit::forwardSlip.
  WheelFrictionCurve forwardFriction;
  // Across the tyre; its slip is the slip angle (radians) of WheelHit::sidewaysSlip.
  WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
  float motorTorque = 0;  // N·m, positive drives along the rolling direction
  float brakeTorque = 0;  // N·m, at least 0
  float steerAngle = 0;   // degrees about the object's up axis, positive to the right, any angle

  bool isGrounded() const { return grounded_; }
  float rpm() const;  // revolutions per minute, positive rolling forwards
  // kg, the share of the body's mass this wheel carries.
  float sprungMass() const { return sprungMass_; }
  // False (hit untouched) while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Centre and rotation of the wheel model: suspension travel, steer and spin.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // Sets the sub-stepping of every wheel on this wheel's body.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                int stepsAboveThreshold);

  void Reflect(Reflector& r) override;
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

  // Physics world side, once per step: cast and spring, then the tyre per sub-step, then
  // the forces go to the body.
  void CastSuspension(PhysicsWorld& world, const BodyMotion& motion, float gravity);
  void SubstepTyre(BodyMotion& motion, float seconds);
  void SpinFreely(float seconds);
  void ApplyForces(float stepSeconds);
  void SetSprungMass(float kilograms) { sprungMass_ = kilograms; }
  // The suspension's impulse over `seconds`, for the body's predicted motion.
  void PredictSuspension(BodyMotion& motion, float seconds) const;
  Vector3 localAnchor() const;  // suspension top in the body's frame

 private:
  float spinInertia() const { return 0.5f * mass * radius * radius + 1e-3f; }
  void ApplyBrakeAndSpin(float driveTorque, float seconds);

  bool grounded_ = false;
  WheelHit hit_;
  Vector3 hubPosition_;        // world centre of the wheel
  float travel_ = 0;           // m, from fully compressed (0) to fully extended
  float suspensionForce_ = 0;  // N along the suspension axis
  float sprungMass_ = 0;
  float angularVelocity_ = 0;  // rad/s
  float spinDegrees_ = 0;
  Vector3 suspensionUp_;
  Vector3 forcePoint_;          // where suspension and tyre forces act
  Vector3 groundVelocity_;      // m/s of the ground under the wheel (a moving body)
  Vector3 accumulatedImpulse_;  // N·s of tyre force over this step
};

}  // namespace engine
