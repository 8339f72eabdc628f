// The vehicle's own cameras: set-up, switching, per-type motion and the impact shake.
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// Places and moves the taxi's own cameras. SetUpCameras has to run first: it fills empty slots and
// records, by slot index, the anchors, start poses and orbit values that UpdateCameras reads
// later. EnableCameras switches the camera objects and clears cameraTypeApplied_, so that the next
// UpdateCameras sorts out the parenting of follow cameras again before it eases the first slot's
// camera toward the pose its type asks for. The impact shake is a coroutine that pushes the same
// transform between those updates.
float ZorvikVehicleControllerFree::ClampAngle(float angle, float min, float max) {
  // At most one turn is added or removed: 400 becomes 40, while 800 becomes 440 and is then cut to
  // max.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return Mathf::Clamp(angle, min, max);
}

// Sets the largest push per axis and whether ShakeCamera restores the start position. A tremor of
// 0.5 gives 0.05 for the two cab views, 0.5 for the follow and orbit views and 0.25 for the fixed
// ones.
ZorvikVehicleControllerFree::Shake ZorvikVehicleControllerFree::ShakeFor(TipoRotac type,
                                                                         float impactTremor) {
  switch (type) {
    case TipoRotac::FirstPerson:
    case TipoRotac::ETS_StyleCamera:
      return {impactTremor * 0.1f, true};
    case TipoRotac::FollowPlayer:
    case TipoRotac::Orbital:
    case TipoRotac::OrbitalThatFollows:
      // Follow and Orbit ease the position back to their goal anyway, and restoring an old
      // position would make a moving camera jump.
      return {impactTremor, false};
    case TipoRotac::LookAtThePlayer:
    case TipoRotac::Stop:
    case TipoRotac::StraightStop:
      break;
  }
  // UpdateCameras does not reposition these types, so without the restore the pushes would
  // displace them for good.
  return {impactTremor * 0.5f, true};
}

float ZorvikVehicleControllerFree::CabShift(float etsCameraShift) {
  const float value = etsCameraShift / 3;
  const float lower = -etsCameraShift;
  const float upper = 0;
  // The lower bound is tested first, which settles the result when the bounds cross. A shift of 3
  // gives 1, cut to 0; a shift of -3 gives -1 against a lower bound of 3, so 3 is returned.
  if (value < lower) return lower;
  if (value > upper) return upper;
  return value;
}

// Recurses so that nested parts change layer too; LineCast starts at the vehicle's position, and
// the body would otherwise stand between it and the camera.
void ZorvikVehicleControllerFree::PutOnIgnoreRaycastLayer(engine::GameObject& object) {
  object.SetLayer(engine::LayerMask::kIgnoreRaycastLayer);
  for (engine::Transform* child : object.transform().children()) {
    PutOnIgnoreRaycastLayer(child->gameObject());
  }
}

void ZorvikVehicleControllerFree::SetUpCameras() {
  auto& cameras = _cameras.cameras;
  const size_t count = cameras.size();
  // These vectors run parallel to the camera list. Entries a type does not use stay null or zero,
  // which is why the anchors are tested before use.
  stopAnchors_.assign(count, nullptr);
  startRotations_.assign(count, Quaternion::identity());
  followAnchors_.assign(count, nullptr);
  cabStartPositions_.assign(count, Vector3::zero());
  orbitYaw_.assign(count, 0);
  orbitPitch_.assign(count, 0);
  orbitDistance_.assign(count, 0);
  const auto& orbital = _cameras.cameraSettings.orbitalCamera;
  engine::World& world = gameObject().world();

  for (size_t i = 0; i < count; ++i) {
    CameraTypeClassFree& slot = cameras[i];
    const std::string index = std::to_string(i);
    if (!slot._camera) {
      engine::Log::Error("No camera was associated with variable 'CamerasDoVeiculo.cameras [" +
                         index +
                         "]', therefore an orbital camera will be automatically created in its "
                         "place.");
      engine::GameObject* created = world.CreateObject("OrbitalCamera" + index, &transform());
      created->transform().SetLocalPosition(Vector3::zero());
      slot._camera = created->AddComponent<engine::Camera>();
      created->AddComponent<engine::AudioListener>();
      // Set before the switch below, so the new camera also gets its orbit angles recorded.
      slot.rotationType = TipoRotac::Orbital;
    }
    engine::Transform& cam = slot._camera->transform();
    // A camera created above sits at the vehicle's origin, so its distance of 0 is raised to
    // minDistance.
    orbitDistance_[i] = Mathf::Clamp(Vector3::Distance(cam.position(), transform().position()),
                                     orbital.minDistance, orbital.maxDistance);
    switch (slot.rotationType) {
      case TipoRotac::StraightStop: {
        // The anchor is placed one unit ahead of the camera and then handed to the vehicle at the
        // same world position. It thus marks a point on the taxi that the camera keeps turning
        // toward.
        engine::GameObject* anchor = world.CreateObject("positionCameraStop" + index, &cam);
        anchor->transform().SetLocalPosition(Vector3::forward());
        anchor->transform().SetParent(&transform(), true);
        stopAnchors_[i] = &anchor->transform();
        break;
      }
      case TipoRotac::FirstPerson:
        startRotations_[i] = cam.localRotation();
        break;
      case TipoRotac::FollowPlayer:
      case TipoRotac::OrbitalThatFollows: {
        // The anchor remembers the camera's starting offset and travels with the vehicle, so the
        // offset survives when UpdateCameras detaches the camera.
        engine::GameObject* anchor =
            world.CreateObject("positionCameraFollow" + index, &transform());
        anchor->transform().SetPosition(cam.position());
        followAnchors_[i] = &anchor->transform();
        if (_cameras.setLayers) PutOnIgnoreRaycastLayer(gameObject());
        break;
      }
      case TipoRotac::Orbital: {
        Vector3 angles = cam.eulerAngles();
        orbitYaw_[i] = angles.y;
        orbitPitch_[i] = angles.x;
        if (_cameras.setLayers) PutOnIgnoreRaycastLayer(gameObject());
        break;
      }
      case TipoRotac::ETS_StyleCamera:
        startRotations_[i] = cam.localRotation();
        cabStartPositions_[i] = cam.localPosition();
        break;
      case TipoRotac::LookAtThePlayer:
      case TipoRotac::Stop:
        break;
    }
    if (!slot._camera->gameObject().GetComponent<engine::AudioListener>()) {
      slot._camera->gameObject().AddComponent<engine::AudioListener>();
    }
    // A volume of 0 counts as unset, so a slot cannot be muted this way.
    if (slot.volume == 0) slot.volume = 1;
  }

  // Runs as a second pass because by now the first has given each slot a camera and a final type.
  for (CameraTypeClassFree& slot : cameras) {
    slot._camera->gameObject().SetTag("MainCamera");
    switch (slot.rotationType) {
      case TipoRotac::LookAtThePlayer:
      case TipoRotac::FollowPlayer:
      case TipoRotac::Orbital:
      case TipoRotac::OrbitalThatFollows:
        slot._camera->nearClipPlane = 0.5f;
        break;
      default:
        slot._camera->nearClipPlane = _cameras.cameraSettings.near;
        break;
    }
  }
}

// An index past the end, like -1, switches the cameras off. Empty slots are skipped, so this also
// works before SetUpCameras has filled them.
void ZorvikVehicleControllerFree::EnableCameras(int index) {
  auto& cameras = _cameras.cameras;
  if (cameras.empty()) return;
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (!cameras[i]._camera) continue;
    cameras[i]._camera->gameObject().SetActive(index >= 0 && static_cast<size_t>(index) == i);
  }
  cameraTypeApplied_ = false;
}

// Returns false without a physics world or when both points coincide. hitPoint is written only on
// a hit, so callers must not read it otherwise.
bool ZorvikVehicleControllerFree::LineCast(Vector3 from, Vector3 to, Vector3& hitPoint) const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::current();
  Vector3 direction = to - from;
  const float distance = direction.magnitude();
  if (!physics || distance <= 0) return false;
  engine::RaycastHit hit;
  // Zones are no walls: a pick-up zone round the taxi must not pull the camera into the road.
  if (!physics->Raycast(from, direction, hit, distance, engine::LayerMask::kDefaultRaycastLayers,
                        false)) {
    return false;
  }
  hitPoint = hit.point;
  return true;
}

// Needs at least one slot with a camera, because slot 0 is read without a test.
void ZorvikVehicleControllerFree::UpdateCameras() {
  const float t = engine::Time::deltaTime;
  // Cancels the time scale in deltaTime: at a scale of 0.5 the factor is 2, so the easing keeps
  // its real-time pace.
  timeScaleCompensation_ = 1 / engine::Time::timeScale;
  auto& cameras = _cameras.cameras;
  if (!cameraTypeApplied_) {
    for (CameraTypeClassFree& slot : cameras) {
      if (slot.rotationType != TipoRotac::FollowPlayer) continue;
      engine::Transform& cam = slot._camera->transform();
      // A follow camera in use leaves the vehicle's hierarchy so that it can lag behind; one that
      // is switched off goes back under the vehicle and is carried along.
      if (slot._camera->isActiveAndEnabled()) {
        cam.SetParent(nullptr, true);
      } else {
        cam.SetParent(&transform(), true);
      }
    }
    engine::AudioListener::volume = cameras[0].volume;
    cameraTypeApplied_ = true;
  }

  // Motion, listener volume and shake all use the first slot, whichever index EnableCameras was
  // given.
  const int i = 0;
  engine::Camera& camera = *cameras[i]._camera;
  engine::Transform& cam = camera.transform();
  const Vector3 vehicle = transform().position();
  const float compensation = timeScaleCompensation_;
  switch (cameras[i].rotationType) {
    case TipoRotac::LookAtThePlayer:
      cam.LookAt(vehicle);
      break;
    case TipoRotac::FirstPerson:
      cam.SetLocalRotation(Quaternion::Lerp(cam.localRotation(), startRotations_[i],
                                            Mathf::Min(1.0f, t * 10 * compensation)));
      break;
    case TipoRotac::FollowPlayer:
    case TipoRotac::OrbitalThatFollows:
      Follow(i, camera);
      break;
    case TipoRotac::Orbital:
      Orbit(i, camera);
      break;
    case TipoRotac::Stop:
      break;
    case TipoRotac::StraightStop:
      if (stopAnchors_[i]) {
        Quaternion look = Quaternion::LookRotation(stopAnchors_[i]->position() - cam.position());
        cam.SetRotation(Quaternion::Slerp(cam.rotation(), look, Mathf::Min(1.0f, t * 15)));
      }
      break;
    case TipoRotac::ETS_StyleCamera: {
      const float d = CabShift(_cameras.cameraSettings.ETS_StyleCamera.ETS_CameraShift);
      Vector3 start = cabStartPositions_[i];
      // The target is built from the saved start position, not the current one, so the shift does
      // not add up over frames.
      cam.SetLocalPosition(Vector3::Lerp(
          cam.localPosition(), Vector3(start.x + d, start.y, start.z), Mathf::Min(1.0f, t * 10)));
      cam.SetLocalRotation(Quaternion::Lerp(cam.localRotation(), startRotations_[i],
                                            Mathf::Min(1.0f, t * 10 * compensation)));
      break;
    }
  }
}

void ZorvikVehicleControllerFree::Follow(int i, engine::Camera& camera) {
  if (!followAnchors_[i]) return;
  const float t = engine::Time::deltaTime;
  const auto& settings = _cameras.cameraSettings.followPlayerCamera;
  engine::Transform& cam = camera.transform();
  const Vector3 vehicle = transform().position();
  Vector3 goal = followAnchors_[i]->position();
  Vector3 blocked;
  // An obstacle between taxi and anchor becomes the goal, which keeps the camera on the near side
  // of it.
  if (LineCast(vehicle, goal, blocked)) goal = blocked;
  // The fraction is capped at 1 so that a long frame ends on the goal, not beyond it. The position
  // moves first because the look direction below is taken from the new place.
  cam.SetPosition(
      Vector3::Lerp(cam.position(), goal, Mathf::Min(1.0f, t * settings.displacementSpeed)));
  if (settings.customLookAt) {
    Quaternion look = Quaternion::LookRotation(vehicle - cam.position());
    cam.SetRotation(
        Quaternion::Slerp(cam.rotation(), look, Mathf::Min(1.0f, t * settings.spinSpeed)));
  } else {
    cam.LookAt(vehicle);
  }
}

void ZorvikVehicleControllerFree::Orbit(int i, engine::Camera& camera) {
  const float t = engine::Time::deltaTime;
  const auto& settings = _cameras.cameraSettings.orbitalCamera;
  engine::Transform& cam = camera.transform();
  const Vector3 vehicle = transform().position();
  orbitalMinDistance_ = settings.minDistance;
  Vector3 blocked;
  if (LineCast(vehicle, cam.position(), blocked)) {
    orbitDistance_[i] = Vector3::Distance(vehicle, blocked);
    // An obstacle may bring the camera closer than minDistance, down to half of it. With a minimum
    // of 5, a hit at 3 gives a distance of 3 and a hit at 2 gives 2.5. Once the line is clear, the
    // distance rises to 5 again, but a value already above that stays as it is.
    orbitalMinDistance_ =
        Mathf::Clamp(orbitDistance_[i], settings.minDistance * 0.5f, settings.maxDistance);
  }
  // Stopping at 85 keeps the camera from going over the top of the taxi or below its level.
  orbitPitch_[i] = ClampAngle(orbitPitch_[i], 0, 85);
  const Quaternion goalRotation = Quaternion::Euler(orbitPitch_[i], orbitYaw_[i], 0);
  orbitDistance_[i] = Mathf::Clamp(orbitDistance_[i], orbitalMinDistance_, settings.maxDistance);
  // The goal uses world axes, so it does not swing round as the taxi turns. With pitch and yaw 0
  // and distance 5 it lies at z - 5 from the vehicle.
  const Vector3 goalPosition = vehicle + goalRotation * Vector3(0, 0, -orbitDistance_[i]);
  const float fraction = Mathf::Min(1.0f, t * 5 * timeScaleCompensation_);
  cam.SetRotation(Quaternion::Lerp(cam.rotation(), goalRotation, fraction));
  cam.SetPosition(Vector3::Lerp(cam.position(), goalPosition, fraction));
}

void ZorvikVehicleControllerFree::StartCameraShake() {
  const auto& cameras = _cameras.cameras;
  const float tremor = _cameras.cameraSettings.impactTremor;
  // A tremor of zero or less turns the shake off.
  if (cameras.empty() || tremor <= 0 || !cameras[0]._camera) return;
  StartCoroutine(
      ShakeCamera(&cameras[0]._camera->transform(), ShakeFor(cameras[0].rotationType, tremor)));
}

// Takes about 0.1 s (three waits of 0.033 s), and the camera transform must stay alive that long.
engine::Routine ZorvikVehicleControllerFree::ShakeCamera(engine::Transform* camera, Shake shake) {
  shakeSavedLocalPosition_ = camera->localPosition();
  for (int i = 0; i < 3; ++i) {
    const float a = shake.amount;
    Vector3 offset(engine::Random::cosmetic().Range(-a, a), engine::Random::cosmetic().Range(-a, a),
                   engine::Random::cosmetic().Range(-a, a));
    // Pushes add to the current position, so with an amount of 0.5 three of them can reach 1.5 on
    // an axis if nothing eases the camera back in between.
    camera->SetPosition(camera->position() + offset);
    co_await engine::WaitForSeconds{0.033f};
  }
  // The saved position is local, so a camera mounted on the taxi returns to its mount even though
  // the taxi has moved on.
  if (shake.returnToStart) camera->SetLocalPosition(shakeSavedLocalPosition_);
}

}  // namespace taxi
