/*
 * Places a camera behind its target each frame, in LateUpdate. The target's movement since the
 * last frame is smoothed into a velocity, which gives a wanted yaw; the camera's own yaw and
 * height then ease towards their goals. Position is set before the aim, because LookAt turns the
 * camera from where it stands.
 */
#include "game/traffic/CamSmoothFollow.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace taxi {

void CamSmoothFollow::Reflect(engine::Reflector& r) {
  r.Field("target", target);
  r.Field("distance", distance);
  r.Field("height", height);
  r.Field("targetHeightRatio", targetHeightRatio);
  r.Field("heightDamping", heightDamping);
  r.Field("rotationDamping", rotationDamping);
  r.Field("followVelocity", followVelocity);
  r.Field("velocityDamping", velocityDamping);
  r.Field("lastPos", lastPos);
  r.Field("currentVelocity", currentVelocity);
  r.Field("wantedRotationAngle", wantedRotationAngle);
  r.Field("reset", reset);
}

void CamSmoothFollow::LateUpdate() {
  if (!target) return;
  const float dt = engine::Time::deltaTime;
  const engine::Vector3 targetPosition = target->position();
  if (reset) {
    // With lastPos at the target, this frame's travel is zero, so the heading and velocity seeded
    // here survive the step below.
    lastPos = targetPosition;
    wantedRotationAngle = target->eulerAngles().y;
    currentVelocity = target->forward() * 2;
    reset = false;
  }
  // A stopped clock gives no travel velocity; the last direction holds.
  if (dt > 0) {
    const engine::Vector3 travel{(targetPosition.x - lastPos.x) / dt, 0,
                                 (targetPosition.z - lastPos.z) / dt};
    if (travel.magnitude() > kMinTravelSpeed) {
      // LerpUnclamped would overshoot on a long frame without this clamp. At damping 5 and a 0.02
      // s frame, k is 0.1.
      const float k = engine::Mathf::Clamp01(velocityDamping * dt);
      currentVelocity = engine::Vector3::LerpUnclamped(currentVelocity, travel, k);
      // With x first, yaw is measured from +z: travel along +x gives 90 degrees.
      wantedRotationAngle =
          engine::Mathf::Atan2(currentVelocity.x, currentVelocity.z) * engine::Mathf::Rad2Deg;
    }
  }
  lastPos = targetPosition;
  if (!followVelocity) wantedRotationAngle = target->eulerAngles().y;

  const engine::Vector3 cameraPosition = transform().position();
  // LerpAngle takes the short way round, so 350 to 10 degrees turns through 0.
  const float yaw = engine::Mathf::LerpAngle(transform().eulerAngles().y, wantedRotationAngle,
                                             rotationDamping * dt);
  const float cameraHeight =
      engine::Mathf::Lerp(cameraPosition.y, targetPosition.y + height, heightDamping * dt);
  // Only yaw enters the offset, so the target's pitch and roll never swing the camera.
  engine::Vector3 placed =
      targetPosition - engine::Quaternion::Euler(0, yaw, 0) * engine::Vector3::forward() * distance;
  placed.y = cameraHeight;
  transform().SetPosition(placed);
  transform().LookAt(LookAtPoint() + engine::Vector3::up() * height * targetHeightRatio);
}

engine::Vector3 CamSmoothFollow::LookAtPoint() const {
  if (const auto* body = target->gameObject().GetComponent<engine::Rigidbody>()) {
    const engine::Vector3 scale = target->localScale();
    const engine::Vector3 centre = body->centerOfMass();
    // TransformPoint applies the target's scale; dividing by it first cancels that out, which
    // needs a non-zero scale on each axis.
    return target->TransformPoint({centre.x / scale.x, centre.y / scale.y, centre.z / scale.z});
  }
  return target->position();
}

TAXI_REGISTER_COMPONENT(CamSmoothFollow);

}  // namespace taxi
