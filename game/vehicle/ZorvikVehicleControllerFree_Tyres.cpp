// The tyre slip model and the tyre forces it yields.
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// Works in the contact plane, where x of each 2D vector is sideways and y is forward. The sideways
// force is what would hold the wheel still, cut to a limit that slip direction shares out between
// the two axes.
ZorvikVehicleControllerFree::TyreResult ZorvikVehicleControllerFree::TyreModel(const TyreQuery& q) {
  TyreResult result;
  if (!q.grounded) return result;
  const engine::WheelHit& hit = q.hit;

  Vector3 tangential = q.pointVelocity - Vector3::Project(q.pointVelocity, hit.normal);
  Vector2 local{Vector3::Dot(tangential, hit.sidewaysDir),
                Vector3::Dot(tangential, hit.forwardDir)};

  // The slope's pull on the wheel load, faded out once the wheel moves.
  Vector2 surface;
  // Squared speed 0.25 gives 1, 0.625 gives 0.5 and 1 gives 0, so the pull fades out between
  // speeds 0.5 and 1.
  const float fade = Mathf::InverseLerp(1, 0.25f, tangential.sqrMagnitude());
  if (fade != 0) {
    const float c = Vector3::Dot(Vector3::up(), hit.normal);
    Vector3 slope;
    // Dividing by c makes the normal part of the load equal hit.force: force 1000 with c = 0.8
    // gives a load of 1250, of which 1000 is normal and 750 lies along the slope. A c at or below
    // zero would blow up or flip the load.
    if (c > 1e-6f) {
      Vector3 load = Vector3::up() * hit.force / c;
      slope = load - Vector3::Project(load, hit.normal);
    } else {
      slope = Vector3::up() * 1000000.0f;
    }
    surface = {Vector3::Dot(slope, hit.sidewaysDir) * fade,
               Vector3::Dot(slope, hit.forwardDir) * fade};
  }

  const float overSpeed = q.kmh > q.maxVelocityKMh ? -5 * q.bodySpeed : 0.0f;
  // The slip below multiplies by the radius again, so its forward part comes down to sidewaysSlip
  // times the summed input: 0.2 with v = 1 and h = 0.5 gives 0.3. The radius must not be zero.
  const float wheelAngularSpeed =
      (local.y - hit.sidewaysSlip * (Mathf::Abs(q.v) + Mathf::Abs(q.h))) / q.radius;

  const float loadShare = Mathf::Clamp(hit.force / -q.gravityY, 0.0f, q.sprungMass);
  // The first term is the force that would cancel half the contact's speed in one step: speed 2, a
  // share of 400 and dt 0.02 give -20000. dt must not be zero.
  Vector2 rig = local * (-0.5f * loadShare) / q.dt + surface;

  Vector2 slip{local.x, local.y - wheelAngularSpeed * q.radius};
  const float downForceLoad = q.aidDownForce * q.vehicleMass;

  float minimum;
  const float overSpeedSlip = Mathf::Abs(overSpeed * slip.x) / downForceLoad;
  if (q.brakeTorque > 10) {
    const float cap = Mathf::Max(Mathf::Abs(local.y * 0.2f), 0.3f);
    minimum = Mathf::Clamp(overSpeedSlip, 0.0f, cap);
  } else {
    // Reverse input makes the minimum negative, which switches the slip floor off unless the next
    // line raises it to 0.1 above the speed limit.
    minimum = Mathf::Min(overSpeedSlip, Mathf::Clamp(q.v * 2.5f, -2.5f, 1.0f));
    if (overSpeed != 0 && minimum < 0.1f) minimum = 0.1f;
  }
  if (Mathf::Abs(slip.y) < minimum) slip.y = minimum * Mathf::Sign(slip.y);

  // Slip (3, 4) becomes (0.6, 0.8), so a load of 1000 allows 600 sideways and 800 forward. More
  // forward slip leaves less sideways grip.
  Vector2 n = slip.normalized();
  Vector2 raw{Mathf::Abs(n.x) * downForceLoad, Mathf::Abs(n.y) * downForceLoad};

  Vector2 force;
  force.x = Mathf::Clamp(rig.x, -raw.x, raw.x);
  if (q.brakeTorque > 10) {
    const float m = Mathf::Min(raw.y, overSpeed);
    const float lower = -m;
    const float upper = m;
    if (rig.y < lower) {
      force.y = lower;
    } else if (rig.y > upper) {
      force.y = upper;
    } else {
      force.y = rig.y;
    }
  } else {
    force.y = Mathf::Clamp(overSpeed, -raw.y, raw.y);
  }
  result.slip = slip * q.tireSlipsFactor;
  result.force = force * q.tireSlipsFactor;
  return result;
}

void ZorvikVehicleControllerFree::ApplyTyreForces() {
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::current();
  const float gravityY = physics ? physics->gravity().y : -9.81f;
  const Vector3 velocity = body_->velocity();
  const Vector3 localCentre = body_->centerOfMass();
  const float h = horizontalInput_;
  const auto& control = _vehicleSettings.improveControl;
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    engine::WheelCollider& collider = *wheels[i]->wheelCollider;
    engine::WheelHit hit;
    if (!collider.GetGroundHit(hit)) continue;

    TyreQuery q;
    q.hit = hit;
    q.pointVelocity = body_->GetPointVelocity(hit.point);
    q.bodySpeed = velocity.magnitude();
    q.kmh = KMh;
    q.maxVelocityKMh = static_cast<float>(_vehicleTorque.maxVelocityKMh);
    q.v = verticalInput_;
    q.h = h;
    q.radius = collider.radius;
    q.sprungMass = collider.sprungMass();
    q.gravityY = gravityY;
    q.dt = engine::Time::deltaTime;
    q.aidDownForce = aidDownForce_;
    q.vehicleMass = mass();
    q.brakeTorque = collider.brakeTorque;
    q.tireSlipsFactor = control.tireSlipsFactor;
    TyreResult tyre = TyreModel(q);

    const float wheelHeight = transform().InverseTransformPoint(collider.transform().position()).y;
    // Height from the contact up to the centre of mass: radius 0.35, centre 0.1 above the wheel,
    // travel 0.2 and target 0.5 give 0.55. Applying the sideways force higher up, by
    // helpToStraightenOut as a fraction of this, reduces the roll it causes.
    const float lever =
        collider.radius + (localCentre.y - wheelHeight) +
        collider.suspensionDistance * (1 - collider.suspensionSpring.targetPosition);
    Vector3 lateralPoint =
        hit.point + collider.transform().up() * control.helpToStraightenOut * lever;
    Vector3 forwardForce = hit.forwardDir * tyre.force.y * 3;
    Vector3 lateralForce = hit.sidewaysDir * tyre.force.x;
    // When the wheel is steered against the sign of its sideways slip, the force acts further
    // forward, which gives a front wheel a longer arm to turn the body with.
    if (Mathf::Abs(h) > 0.1f && collider.steerAngle != 0 &&
        Mathf::Sign(collider.steerAngle) != Mathf::Sign(tyre.slip.x)) {
      lateralPoint += hit.forwardDir * control.helpToTurn;
    }
    body_->AddForceAtPosition(forwardForce, hit.point);
    body_->AddForceAtPosition(lateralForce, lateralPoint);
  }
}

}  // namespace taxi
