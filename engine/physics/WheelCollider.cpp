/*
 * Simulates a wheel as a ray with a spring and a slip-based tyre. CastSuspension must come first
 * in a step: it fixes the contact, spring force and tyre axes that the other calls read.
 * PredictSuspension and SubstepTyre then act on a BodyMotion instead of the Bullet body, while the
 * wheel's spin changes and tyre impulse is gathered. ApplyForces ends the step by giving the
 * Bullet body the spring force and the averaged tyre force. A wheel in the air exerts no force but
 * still spins under motor and brake.
 */
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"
#include "engine/physics/BodyMotion.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// m/s: below this the slips are measured against it, so a car at rest has finite slips.
constexpr float kMinSlipSpeed = 0.1f;

}  // namespace

TAXI_REGISTER_COMPONENT(WheelCollider);

WheelCollider::WheelCollider() = default;

float WheelCollider::rpm() const {
  return angularVelocity_ * 60.0f / (2 * Mathf::PI);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = transform();
  // SpinFreely clears grounded_ without touching travel_, so a wheel off the ground is posed at
  // full extension whatever travel_ holds.
  float travel = grounded_ ? travel_ : suspensionDistance;
  position = t.TransformPoint(center) - t.up() * travel;
  // Applied right to left: spin about the axle, then steer, then the object's rotation, so the
  // axle turns with the steering.
  rotation = t.rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
             Quaternion::AngleAxis(spinDegrees_, Vector3::right());
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold) {
  Rigidbody* body =
      attachedRigidbody() ? attachedRigidbody() : gameObject().GetComponentInParent<Rigidbody>();
  if (!body) return;
  body->vehicleSubsteps_ = {speedThreshold, std::max(1, stepsBelowThreshold),
                            std::max(1, stepsAboveThreshold)};
}

void WheelCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.Field("mass", mass);
  r.Field("radius", radius);
  r.Field("wheelDampingRate", wheelDampingRate);
  r.Field("suspensionDistance", suspensionDistance);
  r.Field("forceAppPointDistance", forceAppPointDistance);
  r.Field("suspensionSpring", suspensionSpring);
  r.Field("forwardFriction", forwardFriction);
  r.Field("sidewaysFriction", sidewaysFriction);
}

std::unique_ptr<btCollisionShape> WheelCollider::CreateShape(Vector3) const {
  // The wheel meets the ground through its suspension ray alone, so there is no shape to collide.
  return nullptr;
}

Vector3 WheelCollider::localAnchor() const {
  Rigidbody* body = attachedRigidbody();
  Vector3 anchor = transform().TransformPoint(center);
  if (!body) return anchor;
  const Transform& b = body->transform();
  // Undoes the body's position and rotation but not its scale, so the offset stays in metres.
  return Quaternion::Inverse(b.rotation()) * (anchor - b.position());
}

void WheelCollider::CastSuspension(PhysicsWorld& world, const BodyMotion& motion, float gravity) {
  const Transform& t = transform();
  Vector3 up = t.up();
  Vector3 anchor = t.TransformPoint(center);
  suspensionUp_ = up;
  // Cleared before the early return, so a wheel that leaves the ground keeps no tyre impulse from
  // the last step.
  accumulatedImpulse_ = Vector3::zero();
  RaycastHit ground;
  // Reaches the bottom of the tyre at full extension: 0.3 m of travel and a 0.5 m radius give a
  // 0.8 m ray.
  grounded_ = world.CastWheelRay(anchor, anchor - up * (suspensionDistance + radius),
                                 attachedRigidbody(), ground);
  if (!grounded_) {
    travel_ = suspensionDistance;
    hubPosition_ = anchor - up * suspensionDistance;
    suspensionForce_ = 0;
    hit_ = WheelHit{};
    return;
  }
  float reach = ground.distance - radius;  // below 0 when the wheel is pushed past its stop
  travel_ = std::clamp(reach, 0.0f, suspensionDistance);
  hubPosition_ = anchor - up * travel_;

  groundVelocity_ = Vector3::zero();
  if (Rigidbody* under = ground.rigidbody())
    groundVelocity_ = under->GetPointVelocity(ground.point);
  Vector3 pointVelocity =
      FromBullet(motion.PointVelocity(ToBullet(ground.point))) - groundVelocity_;
  // Uses the unclamped reach, so the spring keeps stiffening past the stop: with 0.3 m of travel,
  // a reach of -0.1 leaves travel_ at 0 but compresses by 0.4 m.
  float compression = suspensionDistance - reach;
  // Positive while the body sinks towards the ground, so the damper adds force on the way down and
  // removes it on the rebound.
  float compressionSpeed = -Vector3::Dot(pointVelocity, up);
  // The sprung mass's weight is carried at the target position; the spring works around it.
  float force = sprungMass_ * gravity +
                suspensionSpring.spring *
                    (compression - suspensionSpring.targetPosition * suspensionDistance) +
                suspensionSpring.damper * compressionSpeed;
  // The ground can push but not pull, so a fast rebound ends at zero force.
  suspensionForce_ = std::max(force, 0.0f);

  Quaternion steered = t.rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up());
  Vector3 rolling = steered * Vector3::forward();
  // On flat ground, up crossed with forward gives right. Crossing that with the normal below gives
  // a forward axis lying in the ground plane, even on a slope.
  Vector3 side = Vector3::Cross(ground.normal, rolling).normalized();
  // A normal parallel to the rolling direction has no cross product with it.
  if (side == Vector3::zero()) side = steered * Vector3::right();
  hit_.point = ground.point;
  hit_.normal = ground.normal;
  hit_.sidewaysDir = side;
  hit_.forwardDir = Vector3::Cross(side, ground.normal).normalized();
  hit_.force = suspensionForce_;
  hit_.collider = ground.collider;
  forcePoint_ = ground.point + up * forceAppPointDistance;
}

void WheelCollider::PredictSuspension(BodyMotion& motion, float seconds) const {
  if (!grounded_) return;
  // Not added to accumulatedImpulse_, because ApplyForces adds the suspension force itself and
  // would count it twice.
  motion.ApplyImpulse(ToBullet(suspensionUp_ * (suspensionForce_ * seconds)),
                      ToBullet(forcePoint_));
}

void WheelCollider::SubstepTyre(BodyMotion& motion, float seconds) {
  if (!grounded_) {
    ApplyBrakeAndSpin(motorTorque, seconds);
    return;
  }
  const btVector3 point = ToBullet(forcePoint_);
  const btVector3 forward = ToBullet(hit_.forwardDir);
  const btVector3 side = ToBullet(hit_.sidewaysDir);
  Vector3 velocity = FromBullet(motion.PointVelocity(point)) - groundVelocity_;
  float along = Vector3::Dot(velocity, hit_.forwardDir);
  float across = Vector3::Dot(velocity, hit_.sidewaysDir);
  float surface = angularVelocity_ * radius;

  // Negative when the tyre outruns the ground: 10 m/s along with a 12 m/s surface gives -2/12,
  // about -0.17.
  float forwardSlip =
      (along - surface) / std::max({std::fabs(along), std::fabs(surface), kMinSlipSpeed});
  float sidewaysSlip = std::atan2(across, std::max(std::fabs(along), kMinSlipSpeed));
  float load = suspensionForce_;
  float forwardLimit = forwardFriction.Evaluate(forwardSlip) * load;
  float sideLimit = sidewaysFriction.Evaluate(sidewaysSlip) * load;

  // The force that would end the slip within this sub-step, held to what the curve allows.
  // A wheel the brake holds still cannot give way, so only the body's mass resists.
  bool heldByBrake = angularVelocity_ == 0 && brakeTorque > std::fabs(motorTorque);
  // The wheel's inverse mass at its rim: 20 kg at 0.5 m radius has inertia near 2.5, so it gives
  // way like about 10 kg.
  float wheelGive = heldByBrake ? 0 : radius * radius / spinInertia();
  float forwardForce =
      -(along - surface) / ((motion.InverseMassAlong(point, forward) + wheelGive) * seconds);
  // No wheel term here, since spinning cannot relieve sideways slip.
  float sideForce = -across / (motion.InverseMassAlong(point, side) * seconds);
  forwardForce = std::clamp(forwardForce, -forwardLimit, forwardLimit);
  sideForce = std::clamp(sideForce, -sideLimit, sideLimit);
  // Both directions share one grip budget.
  float budget = std::max(forwardFriction.Peak(), sidewaysFriction.Peak()) * load;
  float total = std::sqrt(forwardForce * forwardForce + sideForce * sideForce);
  if (total > budget && total > 0) {
    // Scaling both keeps the direction of the force: 3000 N and 4000 N against a budget of 4000 N
    // become 2400 N and 3200 N.
    forwardForce *= budget / total;
    sideForce *= budget / total;
  }

  btVector3 impulse = (forward * forwardForce + side * sideForce) * seconds;
  motion.ApplyImpulse(impulse, point);
  accumulatedImpulse_ += FromBullet(impulse);
  // The ground's push on the tyre turns the wheel back by the same force times the radius.
  ApplyBrakeAndSpin(motorTorque - forwardForce * radius, seconds);
  hit_.forwardSlip = forwardSlip;
  hit_.sidewaysSlip = sidewaysSlip;
}

void WheelCollider::SpinFreely(float seconds) {
  grounded_ = false;
  ApplyBrakeAndSpin(motorTorque, seconds);
}

void WheelCollider::ApplyBrakeAndSpin(float driveTorque, float seconds) {
  const float inertia = spinInertia();
  float w = angularVelocity_ + driveTorque * seconds / inertia;
  // Capped at the whole spin, so a long step can stop the wheel but not reverse it.
  w -= w * std::min(1.0f, wheelDampingRate * seconds / inertia);
  float brake = std::max(brakeTorque, 0.0f) * seconds / inertia;
  // Stops at exactly 0 instead of crossing it, which SubstepTyre's test for a held wheel relies
  // on: with a brake of 0.8, a spin of 0.5 becomes 0 and -3 becomes -2.2.
  w = std::fabs(w) <= brake ? 0.0f : w - std::copysign(brake, w);
  angularVelocity_ = w;
  spinDegrees_ = std::fmod(spinDegrees_ + w * seconds * Mathf::Rad2Deg, 360.0f);
}

void WheelCollider::ApplyForces(float stepSeconds) {
  if (!grounded_) return;
  Rigidbody* body = attachedRigidbody();
  if (!body || !body->bulletBody()) return;
  // Bullet applies a force over the whole step, so the summed impulse is divided by it: 12 N·s
  // over 0.02 s becomes 600 N.
  Vector3 force = suspensionUp_ * suspensionForce_ + accumulatedImpulse_ / stepSeconds;
  btRigidBody& rb = *body->bulletBody();
  rb.applyForce(ToBullet(force), ToBullet(forcePoint_) - rb.getCenterOfMassPosition());
  if (hit_.collider) {
    // A body under the wheel takes the opposite force; the wheel's own body is left out, as the
    // two would cancel.
    if (Rigidbody* under = hit_.collider->attachedRigidbody(); under && under != body) {
      under->AddForceAtPosition(-force, forcePoint_);
    }
  }
}

}  // namespace engine
