// Brakes, steering and body stabilisation.
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Mathf;
using engine::Vector3;

// Turns pedal and handbrake state into brake totals for the whole car, which WheelBrakeTorque then
// applies per wheel. A pedal brakes when it points against the selected range; the other direction
// is throttle.
ZorvikVehicleControllerFree::BrakeState ZorvikVehicleControllerFree::ComputeBrakes(
    const BrakeQuery& q) {
  BrakeState s;
  s.brakeInput = q.inside ? q.v : 0;
  // In gear 0 the rolling direction stands in for the gear. A NaN average fails the test and falls
  // into the reverse range, where positive input counts as braking.
  const bool forwardRange = q.gear >= 1 || (q.gear == 0 && q.m > 0);
  const float counted = forwardRange ? Mathf::Clamp(s.brakeInput, -1.0f, 0.0f)
                                     : Mathf::Clamp(s.brakeInput, 0.0f, 1.0f);
  // A full pedal gives 1.5, which for a mass of 1000 becomes a foot brake total of 750 below.
  // DriveTorque also cuts the engine once this value passes 0.1.
  s.currentBrakeValue = Mathf::Abs(counted) * 1.5f;

  // Light pedal use leaves the handbrake on; it takes an input of 0.9 or more to release it.
  if (q.handBrake && Mathf::Abs(s.brakeInput) < 0.9f) {
    s.handBrakeInput = 2000;
    s.handBrakeHolds = true;
  } else if (q.handBrake) {
    s.handBrakeReleased = true;  // a firm press on either pedal lets it go
  }
  s.totalFootBrake = s.currentBrakeValue * 0.5f * q.mass;
  s.totalHandBrake = s.handBrakeInput * 0.5f * q.mass;

  // Holds a nearly stationary car when the driver touches nothing, so it does not creep on a
  // slope. A NaN average fails the comparison, so a car with no wheel down is not held this way.
  if (q.inside && Mathf::Abs(q.m) < 15 && Mathf::Abs(s.brakeInput) < 0.05f &&
      s.totalFootBrake + s.totalHandBrake < 100 && !s.handBrakeHolds) {
    s.brakingAutomatically = true;
    s.totalFootBrake = q.mass * 1.5f;
    s.braking = q.mass * 1.5f > 10;
  } else {
    s.brakingAutomatically = false;
    // The flag has to be set before the total is cleared below, because BrakeAssistForce relies on
    // it to take over the braking. It looks at the foot brake alone, so the handbrake does not set
    // it.
    s.braking = s.totalFootBrake > 10;
    // At speed the brake assist force decelerates the body instead of the wheels.
    if (s.braking && Mathf::Abs(q.kmh) > 1.2f) s.totalFootBrake = 0;
  }
  return s;
}

// Starts from the shared totals, with the handbrake part only on handbrake wheels, and adds extra
// torque for wheels that spin without purpose.
float ZorvikVehicleControllerFree::WheelBrakeTorque(const BrakeState& brakes,
                                                    const WheelBrakeQuery& q) {
  float torque = brakes.totalFootBrake + (q.handBrakeWheel ? brakes.totalHandBrake : 0);
  if (!q.grounded && Mathf::Abs(q.rpm) > 0.5f && Mathf::Abs(q.v) < 0.05f && q.motorTorque < 5) {
    // Slows a wheel spinning in the air with no throttle. A mass of 1000 and a step of 0.02
    // seconds add 1000.
    torque += q.dt * q.mass * 50;
  }
  if (q.kmh < 0.5f && Mathf::Abs(q.v) < 0.05f && q.rpm > 25 / q.radius) {
    // Stops a wheel that still spins while the car stands. The torque grows with the spin: at 100
    // rpm, mass 1000 and a step of 0.02 seconds it is 1000.
    torque += q.dt * q.mass * 0.5f * Mathf::Abs(q.rpm);
  }
  return torque;
}

// The result is a signed force along the car's forward axis: negative against forward travel,
// positive against reverse travel. It covers the speeds above 1.2 km/h at which ComputeBrakes
// clears the foot brake torque, so both thresholds must stay equal.
float ZorvikVehicleControllerFree::BrakeAssistForce(bool allGrounded, bool braking, int gear,
                                                    float m, float v, float kmh, float mass) {
  if (!allGrounded || !braking || Mathf::Abs(kmh) <= 1.2f) return 0;
  // The lower clamp keeps braking strong at low speed, as if at 70. At 100 km/h, mass 1000 and a
  // full pedal the force is -12500.
  const float speedFactor = Mathf::Clamp(kmh, 70.0f, 150.0f);
  float input = 0;
  // Gear and wheel direction must agree. If they differ, or the average is NaN, the input stays 0
  // and so does the force.
  if (gear >= 1 && m > 0) {
    input = Mathf::Abs(Mathf::Clamp(v, -1.0f, 0.0f));
  } else if (gear <= 0 && m < 0) {
    input = -Mathf::Abs(Mathf::Clamp(v, 0.0f, 1.0f));
  }
  return speedFactor * mass * -0.125f * input;
}

// The position moves at 2 units per second, so centre to full lock takes half a second and lock to
// lock takes one second.
float ZorvikVehicleControllerFree::StepSteeringPosition(float position, float horizontal,
                                                        float dt) {
  return Mathf::MoveTowards(position, horizontal, 2 * dt);
}

// The lock is 27 degrees at a factor of 1 and 13.5 at 0.5, so the speed curve narrows the steering
// range. The factor must not be negative, or the clamp limits would swap.
float ZorvikVehicleControllerFree::SteeringAngleFor(float position, float speedFactor) {
  const float limit = 27 * speedFactor;
  return Mathf::Clamp(position * 27 * speedFactor, -limit, limit);
}

// x is for the right wheels and y for the left. The inner wheel follows a tighter circle and turns
// 20 percent further: 20 degrees becomes 24. Near the centre both sides match.
engine::Vector2 ZorvikVehicleControllerFree::SteerAnglesBySide(float position, float angle) {
  if (position > 0.2f) return {angle * 1.2f, angle};
  if (position < -0.2f) return {angle, angle * 1.2f};
  return {angle, angle};
}

// Gives 0 for a fully compressed spring and 1 for a fully extended one. With a radius of 0.3 and a
// distance of 0.2, a contact at -0.3 gives 0 and one at -0.5 gives 1. The suspension distance must
// not be zero.
float ZorvikVehicleControllerFree::SuspensionTravel(float hitLocalHeight, float radius,
                                                    float suspensionDistance) {
  return (-hitLocalHeight - radius) / suspensionDistance;
}

// Positive when the left spring is the more extended one. The caller applies it with opposite
// signs to the two sides of an axle.
float ZorvikVehicleControllerFree::RollForce(float inclination, float travelLeft, float travelRight,
                                             float feelingHeavy, float mass) {
  return inclination * (travelLeft - travelRight) * feelingHeavy * mass;
}

Vector3 ZorvikVehicleControllerFree::YawDamped(Vector3 angularVelocity, float horizontal,
                                               float dt) {
  if (Mathf::Abs(horizontal) >= 0.9f) return angularVelocity;
  // Only the yaw component is damped, by about 4 percent in a step of 0.02 seconds. The cap at 1
  // keeps a long step from overshooting past zero. Near full steering input the damping is off, so
  // tight turns are not held back.
  angularVelocity.y = Mathf::Lerp(angularVelocity.y, 0, Mathf::Min(1.0f, 2 * dt));
  return angularVelocity;
}

// Besides the wheel torques, this stores the brake state that DriveTorque and BrakeAssistForce
// read, so they see the values of the last call made here.
void ZorvikVehicleControllerFree::ApplyBrakes() {
  const float dt = engine::Time::deltaTime;
  BrakeQuery q;
  q.inside = isInsideTheCar;
  q.v = verticalInput_;
  q.m = averageWheelSpeed_;
  q.gear = currentGear;
  q.handBrake = handBrakeTrue;
  q.mass = mass();
  q.kmh = KMh;
  brakes_ = ComputeBrakes(q);
  // The handbrake flag outlives this call, so the release has to be written back or the brake
  // would hold again once the pedal eases.
  if (brakes_.handBrakeReleased) handBrakeTrue = false;
  currentBrakeValue_ = brakes_.currentBrakeValue;
  brakingAutomatically_ = brakes_.brakingAutomatically;
  isBraking_ = brakes_.braking;

  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    engine::WheelCollider& collider = *wheels[i]->wheelCollider;
    WheelBrakeQuery w;
    w.handBrakeWheel = wheels[i]->wheelHandBrake;
    w.grounded = grounded_[i];
    w.rpm = collider.rpm();
    // Reads back the torque that the drive code last wrote, so a wheel still being driven in the
    // air is not braked.
    w.motorTorque = collider.motorTorque;
    w.radius = collider.radius;
    w.v = verticalInput_;
    w.kmh = KMh;
    w.mass = mass();
    w.dt = dt;
    collider.brakeTorque = WheelBrakeTorque(brakes_, w);
  }
}

// The order matters: the position moves first, then the angle follows from it, then the split by
// side. DriveFactors later uses the stored angle.
void ZorvikVehicleControllerFree::ApplySteering() {
  const float dt = engine::Time::deltaTime;
  steeringPosition_ = StepSteeringPosition(steeringPosition_, horizontalInput_, dt);
  steeringAngle_ =
      SteeringAngleFor(steeringPosition_, _vehicleSettings.angle_x_Velocity.Evaluate(KMh));
  engine::Vector2 bySide = SteerAnglesBySide(steeringPosition_, steeringAngle_);
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    if (!wheels[i]->wheelTurn) continue;
    const bool rightSide = i == 0 || i == 2;
    wheels[i]->wheelCollider->steerAngle = rightSide ? bySide.x : bySide.y;
  }
  if (engine::GameObject* volant = _vehicleSettings.volant) {
    Vector3 euler = volant->transform().localEulerAngles();
    // Half steering turns the object by 160 degrees from its rest angle. The other two axes keep
    // their current values.
    euler.z = volantRestAngle_ + steeringPosition_ * 320;
    volant->transform().SetLocalEulerAngles(euler);
  }
}

void ZorvikVehicleControllerFree::ApplyStabilisers() {
  const float dt = engine::Time::deltaTime;
  // Anti-roll: left rear, right rear, left front, right front.
  WheelClassFree* rollOrder[4] = {&_wheels.leftRearWheel, &_wheels.rightRearWheel,
                                  &_wheels.leftFrontWheel, &_wheels.rightFrontWheel};
  // Maps the roll order to the slots of grounded_, which follow InOrder. Both arrays must change
  // together.
  const int groundedIndex[4] = {3, 2, 1, 0};
  // An airborne wheel counts as fully extended, so its grounded partner on the same axle feels the
  // largest difference.
  float travel[4] = {1, 1, 1, 1};
  for (int j = 0; j < 4; ++j) {
    engine::WheelCollider& collider = *rollOrder[j]->wheelCollider;
    engine::WheelHit hit;
    if (grounded_[groundedIndex[j]] && collider.GetGroundHit(hit)) {
      float localHeight = collider.transform().InverseTransformPoint(hit.point).y;
      travel[j] = SuspensionTravel(localHeight, collider.radius, collider.suspensionDistance);
    }
  }
  const float feelingHeavy = _vehicleSettings._aerodynamics.feelingHeavy;
  const float rear = RollForce(inclinationFactor_, travel[0], travel[1], feelingHeavy, mass());
  const float front = RollForce(inclinationFactor_, travel[2], travel[3], feelingHeavy, mass());
  // The more extended side is pushed down and the other side up, which turns the body back towards
  // level.
  const float rollForces[4] = {-rear, rear, -front, front};
  for (int j = 0; j < 4; ++j) {
    // A lifted wheel has no ground to push against, so it gets no force itself, though its travel
    // still shapes its partner's.
    if (!grounded_[groundedIndex[j]]) continue;
    const engine::Transform& t = rollOrder[j]->wheelCollider->transform();
    body_->AddForceAtPosition(t.up() * rollForces[j], t.position());
  }

  // Air levelling: only while flying free.
  const bool anyGrounded = grounded_[0] || grounded_[1] || grounded_[2] || grounded_[3];
  if (!colliding_ && !anyGrounded) {
    // The cross product is the axis that turns the car's up direction towards the world's. It
    // shrinks to zero as the car levels out, and subtracting the angular velocity damps the swing.
    Vector3 axis = Vector3::Cross(transform().up(), Vector3::up());
    Vector3 torque = axis * 2 - body_->angularVelocity();
    body_->AddTorque(torque * mass() * 0.02f, engine::ForceMode::Impulse);
    // In the air the steering input rolls the car and the pedals pitch it, both past a small dead
    // zone.
    if (Mathf::Abs(horizontalInput_) > 0.1f) {
      body_->AddTorque(transform().forward() * -horizontalInput_ * mass() * 0.6f);
    }
    if (Mathf::Abs(verticalInput_) > 0.1f) {
      body_->AddTorque(transform().right() * verticalInput_ * mass() * 0.44f);
    }
  }

  body_->SetAngularVelocity(YawDamped(body_->angularVelocity(), horizontalInput_, dt));
}

void ZorvikVehicleControllerFree::ApplyBrakeAssist() {
  const bool allGrounded = grounded_[0] && grounded_[1] && grounded_[2] && grounded_[3];
  // The braking flag comes from ApplyBrakes, so that has to run first for the force to match the
  // current pedal state.
  const float force = BrakeAssistForce(allGrounded, isBraking_, currentGear, averageWheelSpeed_,
                                       verticalInput_, KMh, mass());
  // Acting at the centre of mass slows the car without adding any turning moment.
  if (force != 0)
    body_->AddForceAtPosition(transform().forward() * force, body_->worldCenterOfMass());
}

}  // namespace taxi
