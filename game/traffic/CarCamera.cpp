/*
 * Trails a smoothed copy of the taxi body's velocity. FixedUpdate filters the horizontal velocity
 * into prevVelocity and copies it to currentVelocity; LateUpdate reshapes that copy into a
 * direction, places the camera behind the look-at point and shortens the offset when a ray meets
 * an obstacle. The filter keeps its own state in prevVelocity, so reshaping the copy does not
 * disturb the smoothing.
 */
#include "game/traffic/CarCamera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

void CarCamera::Reflect(engine::Reflector& r) {
  r.Field("target", target);
  r.Field("height", height);
  r.Field("velocityDamping", velocityDamping);
  r.Field("ignoreLayers", ignoreLayers);
  r.Field("backDistance", backDistance);
  r.Field("prevVelocity", prevVelocity);
  r.Field("currentVelocity", currentVelocity);
}

void CarCamera::Start() {
  engine::GameObject* taxi = engine::GameObject::Find(kTaxiName);
  target = taxi ? &taxi->transform() : nullptr;
  // The mask is worked out once here, so later changes to ignoreLayers have no effect on the ray.
  obstacleLayers_ = ~ignoreLayers;
  camera_ = gameObject().GetComponent<engine::Camera>();
}

// Looks at the root of the target's hierarchy, so the target itself may be a child without a body.
// Callers must handle null.
engine::Rigidbody* CarCamera::TargetBody() const {
  return target ? target->root().gameObject().GetComponent<engine::Rigidbody>() : nullptr;
}

void CarCamera::FixedUpdate() {
  const engine::Rigidbody* body = TargetBody();
  if (!body) return;
  const engine::Vector3 velocity = body->velocity();
  // The share of the gap closed in this step: damping 3 and a 0.02 s step give 0.06. The clamp
  // keeps a long step from overshooting.
  const float k = engine::Mathf::Clamp01(velocityDamping * engine::Time::deltaTime);
  prevVelocity.x = engine::Mathf::Lerp(prevVelocity.x, velocity.x, k);
  prevVelocity.z = engine::Mathf::Lerp(prevVelocity.z, velocity.z, k);
  prevVelocity.y = 0;
  currentVelocity = prevVelocity;
}

void CarCamera::LateUpdate() {
  if (!target) return;
  const engine::Rigidbody* body = TargetBody();
  const float speed = body ? body->velocity().magnitude() : 0;
  // At 35 m/s the share is 0.5 and the view 63.5 degrees; at rest the floor of 0.2 still gives
  // 58.4.
  const float share =
      engine::Mathf::Max(engine::Mathf::Clamp01(speed / kFullSpeed), kMinSpeedShare);
  if (camera_) camera_->fieldOfView = kNarrowView + (kWideView - kNarrowView) * share;
  // The pull-in towards the near distance never starts: its share is always below zero.
  const float distance = engine::Mathf::Lerp(kFarDistance, kNearDistance, share - 3);

  if (Controller_StaticValues::carSpeed >= kMovingSpeed) {
    currentVelocity = currentVelocity.normalized();
  } else {
    currentVelocity.z = 1;
  }

  const engine::Vector3 lookAt = target->position() + engine::Vector3::up() * height;
  const engine::Vector3 forward = target->forward();
  // Two offsets add up, one against the travel direction and one against the car's nose, so the
  // camera swings sideways when the car slides.
  engine::Vector3 wanted{lookAt.x - distance * currentVelocity.x - forward.x * backDistance,
                         lookAt.y,
                         lookAt.z - distance * currentVelocity.z - forward.z * backDistance};
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(lookAt, wanted - lookAt, hit, distance, obstacleLayers_)) {
    wanted = hit.point;
  }
  transform().SetPosition(wanted);
  // Aiming comes after placing, because the rotation depends on where the camera now stands.
  transform().LookAt(lookAt);
}

TAXI_REGISTER_COMPONENT(CarCamera);

}  // namespace taxi
