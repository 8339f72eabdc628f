/*
 * Runs a four-wheeled vehicle from set-up through its frames and physics steps. Awake switches the
 * object off unless every wheel is complete, and Start then fills the state the other methods
 * share. Update eases the shared input flags into verticalInput_ and horizontalInput_, derives
 * speed, ground contact and the down-force, and publishes speed and gear. FixedUpdate turns that
 * state into torques and forces on body_, so the eased inputs and smoothed down-force it works
 * with come from the latest Update. LateUpdate handles skid marks and cameras last.
 */
#include "game/vehicle/ZorvikVehicleControllerFree.h"

#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/WheelCollider.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::Mathf;
using engine::Vector3;

TAXI_REGISTER_COMPONENT(ZorvikVehicleControllerFree);

// The strings are the names scene data is matched by, so they must stay the same even if a member
// is renamed. The two handlers make entering and leaving callable by name.
void ZorvikVehicleControllerFree::Reflect(engine::Reflector& r) {
  r.Field("doorPosition", doorPosition);
  r.Field("_cameras", _cameras);
  r.Field("_vehicleTorque", _vehicleTorque);
  r.Field("_vehicleSettings", _vehicleSettings);
  r.Field("_wheels", _wheels);
  r.Field("_sounds", _sounds);
  r.Field("_skidMarks", _skidMarks);
  r.Field("skidMarksShader", skidMarksShader);
  r.Field("KMh", KMh);
  r.Field("currentGear", currentGear);
  r.Field("disableVehicle", disableVehicle);
  r.Field("handBrakeTrue", handBrakeTrue);
  r.Field("isInsideTheCar", isInsideTheCar);
  r.Handler("EnterInVehicle", [this] { EnterInVehicle(); });
  r.Handler("ExitTheVehicle", [this] { ExitTheVehicle(); });
}

// ---- Set-up ----

void ZorvikVehicleControllerFree::Awake() {
  skidMarksEnabled_ = true;
  // A vehicle disabled on purpose skips the wheel check and so logs no error.
  if (disableVehicle || !CheckWheels()) {
    gameObject().SetActive(false);
    return;
  }
  SetUpCameras();
}

// Colliders are checked on all wheels before any model, so a vehicle lacking both reports only the
// colliders. Later code uses both pointers without testing them and relies on this check.
bool ZorvikVehicleControllerFree::CheckWheels() {
  for (WheelClassFree* wheel : _wheels.InOrder()) {
    if (!wheel->wheelCollider) {
      engine::Log::Error(kMissingWheelsMessage);
      return false;
    }
  }
  for (WheelClassFree* wheel : _wheels.InOrder()) {
    if (!wheel->wheelMesh) {
      engine::Log::Error(kMissingWheelMeshesMessage);
      return false;
    }
  }
  return true;
}

void ZorvikVehicleControllerFree::Start() {
  // Whatever the scene data holds, play begins with the player inside, so SetValues selects camera
  // 0 and leaves startOn as configured.
  isInsideTheCar = true;
  EnableCameras(0);
  SetValues();
  if (skidMarksShader.empty()) {
    skidMarksEnabled_ = false;
  } else if (skidMarksEnabled_) {
    SetSkidMarksValues();
  }
}

void ZorvikVehicleControllerFree::SetValues() {
  engineBrakeTorque_ = mass() * 0.75f;
  vehicleScale_ = transform().lossyScale().y;

  lastMarkPoints_.fill(Vector3::zero());

  if (doorPosition.empty()) doorPosition.push_back(nullptr);
  // Iterating by reference stores the object made for a null entry back in the list. Together with
  // the line above, this leaves at least one door marker, and none of them null.
  for (engine::GameObject*& door : doorPosition) {
    if (!door) {
      door = gameObject().world().CreateObject("doorPos");
      door->transform().SetPosition(transform().position());
    }
    door->transform().SetRotation(transform().rotation());
    door->transform().SetParent(&transform());
  }

  if (isInsideTheCar) {
    EnableCameras(0);
  } else {
    EnableCameras(-1);
    _vehicleSettings.startOn = false;
  }

  aidDownForce_ = _vehicleSettings.improveControl.downForce;
  handBrakeTrue = false;

  // The engine stays off until the start routine has waited its 1.5 s.
  engineRunning_ = false;
  StartCoroutine(StartEngine(isInsideTheCar && _vehicleSettings.startOn));

  body_ = gameObject().GetComponent<engine::Rigidbody>();
  if (body_) {
    body_->useGravity = true;
    body_->SetMass(mass());
    body_->drag = 0;
    body_->angularDrag = 0.05f;
    body_->maxAngularVelocity = 14;
    body_->maxDepenetrationVelocity = 8;
    body_->interpolation = engine::RigidbodyInterpolation::Interpolate;
    body_->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    if (auto* first = gameObject().GetComponentInChildren<engine::WheelCollider>(true)) {
      first->ConfigureVehicleSubsteps(1000, 20, 20);
    }
    // The marker's world position is converted to the vehicle's local space; without a marker the
    // centre of mass sits at the vehicle's origin.
    if (_vehicleSettings.centerOfMass) {
      body_->SetCenterOfMass(
          transform().InverseTransformPoint(_vehicleSettings.centerOfMass->position()));
    } else {
      body_->SetCenterOfMass(Vector3::zero());
    }
  }
  // Same as an ExtraGravityFactor of 1: 8000 N for 2000 kg. FixedUpdate eases it from there.
  extraGravity_ = mass() * 4;

  if (engine::GameObject* volant = _vehicleSettings.volant) {
    volantRestAngle_ = volant->transform().localEulerAngles().z;
  }

  SetUpSounds();

  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    previousWheelHeights_[i] = wheels[i]->wheelMesh->localPosition().y;
    // Scales with wheel size: a radius of 0.4 m gives 0.4 x 2.65 x 0.075, about 0.08.
    impactSensitivity_[i] = wheels[i]->wheelCollider->radius * 2.65f * 0.075f;
  }
}

engine::Routine ZorvikVehicleControllerFree::StartEngine(bool on) {
  if (!on) {
    engineRunning_ = false;
    co_return;
  }
  co_await engine::WaitForSeconds{1.5f};
  engineRunning_ = true;
}

void ZorvikVehicleControllerFree::EnterInVehicle() {
  isInsideTheCar = true;
  EnableCameras(0);
}

// Clearing isInsideTheCar also stops the gearbox in Update and the steering in FixedUpdate. The
// engine state is left as it was.
void ZorvikVehicleControllerFree::ExitTheVehicle() {
  isInsideTheCar = false;
  EnableCameras(-1);
  handBrakeTrue = true;
}

// ---- Inputs ----

float ZorvikVehicleControllerFree::StepVerticalInput(float vertical, int gameState,
                                                     bool accelerator, bool brake, float dt) {
  float target = 0;
  if (gameState == Controller_StaticValues::GAME_PLAY) target = accelerator ? 1 : (brake ? -1 : 0);
  // Moves 3 units per second: released to full throttle takes a third of a second, full brake to
  // full throttle two thirds. Outside GAME_PLAY the target is 0, so a held pedal eases off. The
  // accelerator wins when both are pressed.
  return Mathf::MoveTowards(vertical, target, 3 * dt);
}

float ZorvikVehicleControllerFree::StepHorizontalInput(float horizontal, int control, float tiltX,
                                                       bool pressed, bool right, float dt) {
  // Tilt is used directly, without easing; full lock comes at a tilt of about 0.83.
  if (control == 1) return Mathf::Clamp(tiltX * 1.2f, -1.0f, 1.0f);
  if (control == 2) {
    // Steering builds up over half a second from centre to full lock but returns in a tenth of a
    // second. Any other control scheme keeps the last value.
    if (pressed) return Mathf::MoveTowards(horizontal, right ? 1.0f : -1.0f, 2 * dt);
    return Mathf::MoveTowards(horizontal, 0, 10 * dt);
  }
  return horizontal;
}

// ---- Down-force and drag ----

float ZorvikVehicleControllerFree::InclinationFactor(Vector3 vehicleUp, float lowerBound) {
  // The absolute value makes upright and upside down both count as 1. A 60 degree lean gives 0.5,
  // and on its side the vehicle gets lowerBound.
  return Mathf::Clamp(Mathf::Abs(Vector3::Dot(Vector3::up(), vehicleUp)), lowerBound, 1.0f);
}

float ZorvikVehicleControllerFree::DownForceTarget(float mass, float minDownForceValue,
                                                   float verticalDownForce, float kmh,
                                                   bool anyWheelGrounded, float inclination) {
  float target = mass * minDownForceValue;
  // The speed part needs at least one wheel on the ground. With a mass of 2000, a
  // verticalDownForce of 1 and a speed of 60 it adds 180 x 16 = 2880, before the inclination
  // scales the sum.
  if (anyWheelGrounded) target += verticalDownForce * Mathf::Abs(kmh * 3) * (mass / 125);
  return target * inclination;
}

float ZorvikVehicleControllerFree::LinearDrag(float kmh, float maxVelocityKMh) {
  // Grows linearly with speed: 125 out of 250 gives 0.0375. maxVelocityKMh must not be 0, as it is
  // the divisor here and in ExtraGravityFactor.
  return Mathf::Clamp(kmh / maxVelocityKMh * 0.075f, 0.001f, 0.075f);
}

float ZorvikVehicleControllerFree::ExtraGravityFactor(float kmh, float maxVelocityKMh,
                                                      bool allWheelsGrounded) {
  // One wheel off the ground is enough for the factor of 3, which pulls the vehicle down harder in
  // a jump or on a crest.
  return allWheelsGrounded ? Mathf::Clamp(kmh / maxVelocityKMh, 0.05f, 1.0f) : 3.0f;
}

float ZorvikVehicleControllerFree::AidDownForceTarget(float downForce, float kmh) {
  // With a downForce of 2 this gives 0.24 at standstill and reaches 4, the upper clamp in
  // FixedUpdate, at a speed of 47.
  return downForce * ((kmh / 10 + 0.3f) / 2.5f);
}

// ---- Frame ----

void ZorvikVehicleControllerFree::ReadGroundedFlags() {
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) grounded_[i] = wheels[i]->wheelCollider->isGrounded();
}

void ZorvikVehicleControllerFree::Update() {
  const float dt = engine::Time::deltaTime;
  using SV = Controller_StaticValues;
  verticalInput_ = StepVerticalInput(verticalInput_, SV::currentGameState, SV::isAccPressed,
                                     SV::isBrakePressed, dt);
  horizontalInput_ =
      StepHorizontalInput(horizontalInput_, SV::currentControl, engine::Input::acceleration().x,
                          SV::isPressed, SV::isRightPressed, dt);

  // Flags and speed must be fresh before the down-force target below, which depends on both.
  ReadGroundedFlags();
  KMh = body_ ? body_->velocity().magnitude() * kSpeedUnit : 0;
  SV::carSpeed = KMh;
  SV::carGear = currentGear;

  const auto& aero = _vehicleSettings._aerodynamics;
  inclinationFactor_ = InclinationFactor(transform().up(), aero.downForceAngleFactor);
  bool anyGrounded = grounded_[0] || grounded_[1] || grounded_[2] || grounded_[3];
  downForceTarget_ = DownForceTarget(mass(), static_cast<float>(aero.minDownForceValue),
                                     aero.verticalDownForce, KMh, anyGrounded, inclinationFactor_);
  // Closes 5% of the gap in a 0.02 s frame. The cap of 1 makes a frame longer than 0.4 s land on
  // the target instead of overshooting it.
  smoothedDownForce_ += (downForceTarget_ - smoothedDownForce_) * Mathf::Min(1.0f, dt * 2.5f);
  if (body_) body_->drag = LinearDrag(KMh, static_cast<float>(_vehicleTorque.maxVelocityKMh));

  // Braking input is negative and clamps to 0, and a gear change cuts the throttle.
  engineInput_ = changingGear_ ? 0.0f : Mathf::Clamp(verticalInput_, 0.0f, 1.0f);

  ComputeAverageWheelSpeed();
  UpdateSounds();
  PoseWheelModels();
  if (isInsideTheCar) RunGearbox();
}

void ZorvikVehicleControllerFree::PoseWheelModels() {
  for (WheelClassFree* wheel : _wheels.InOrder()) {
    Vector3 position;
    engine::Quaternion rotation;
    wheel->wheelCollider->GetWorldPose(position, rotation);
    wheel->wheelMesh->SetPositionAndRotation(position, rotation);
    wheel->wheelWorldPosition = position;
  }
}

void ZorvikVehicleControllerFree::FixedUpdate() {
  if (!body_) return;
  const float dt = engine::Time::deltaTime;
  ApplyDriveTorque();
  ApplyBrakes();
  if (isInsideTheCar) ApplySteering();
  ApplyEngineBraking();
  ApplyStabilisers();

  bool allGrounded = grounded_[0] && grounded_[1] && grounded_[2] && grounded_[3];
  if (_vehicleSettings._aerodynamics.extraGravity) {
    float factor =
        ExtraGravityFactor(KMh, static_cast<float>(_vehicleTorque.maxVelocityKMh), allGrounded);
    // Eases toward the target over roughly a second, so extra gravity does not jump when a wheel
    // leaves the ground. For 2000 kg the target is 24000 N in the air and 400 N at standstill.
    extraGravity_ = Mathf::Lerp(extraGravity_, mass() * 4 * factor, Mathf::Min(1.0f, dt));
    body_->AddForce(Vector3::down() * extraGravity_);
  }
  const float downForce = _vehicleSettings.improveControl.downForce;
  aidDownForce_ =
      Mathf::Lerp(aidDownForce_, AidDownForceTarget(downForce, KMh), Mathf::Min(1.0f, 2 * dt));
  aidDownForce_ = Mathf::Clamp(aidDownForce_, 0.1f, 4.0f);
  body_->AddForce(-transform().up() * smoothedDownForce_);

  ApplyTyreForces();
  ApplyBrakeAssist();
}

void ZorvikVehicleControllerFree::LateUpdate() {
  if (skidMarksEnabled_) CheckGroundForSKidMarks();
  // Cameras hold still while time is slowed to a fifth or less, as in a pause.
  if (!_cameras.cameras.empty() && engine::Time::timeScale > 0.2f) UpdateCameras();
}

// ---- Contacts ----

void ZorvikVehicleControllerFree::OnCollisionStay(const engine::Collision&) {
  colliding_ = true;
}

void ZorvikVehicleControllerFree::OnCollisionExit(const engine::Collision&) {
  // Leaving one of several touching objects clears the flag too; the next OnCollisionStay from
  // another sets it again.
  colliding_ = false;
}

void ZorvikVehicleControllerFree::OnCollisionEnter(const engine::Collision& collision) {
  // The empty test must come first, since the contact list is read with front() below. Impacts at
  // a relative speed of 5 or less cause neither sound nor shake.
  if (collision.contacts.empty() || collision.relativeVelocity.magnitude() <= 5) return;
  const engine::Collider* own = collision.contacts.front().thisCollider;
  const engine::Transform* parent = transform().parent();
  // Contacts whose own collider sits on the parent object are ignored.
  if (own && parent && &own->gameObject() == &parent->gameObject()) return;
  PlayImpactSound(collision);
  StartCameraShake();
}

}  // namespace taxi
