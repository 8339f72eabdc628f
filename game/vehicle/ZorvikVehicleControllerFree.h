#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelHit.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "game/vehicle/TorqueAdjustmentClassFree.h"
#include "game/vehicle/VehicleAdjustmentClassFree.h"
#include "game/vehicle/VehicleCamerasClassFree.h"
#include "game/vehicle/VehicleSkidMarksClassFree.h"
#include "game/vehicle/VehicleSoundsClassFree.h"
#include "game/vehicle/VehicleWheelsClassFree.h"

namespace taxi {

// The taxi's driving model on four wheel colliders: inputs from the shared game state, an
// automatic gearbox, brakes, steering, stabilising forces, a tyre slip model, sounds, skid
// marks and cameras. Speeds are in mph (body m/s x 2.237) throughout.
//
// Frame order: Update = inputs, grounded flags, speed, down-force, drag, engine input,
// average wheel speed, sounds, wheel models, gearbox. FixedUpdate = drive torque, brakes,
// steering, engine braking, anti-roll, air levelling, yaw damping, extra gravity, aid
// down-force, down-force, tyre forces, brake assist. LateUpdate = skid marks, cameras.
//
// The rules are also offered as pure functions (below the callbacks) so they can be checked
// without a physics world.
class ZorvikVehicleControllerFree : public engine::Behaviour {
  TAXI_COMPONENT(ZorvikVehicleControllerFree)

 public:
  using TipoRotac = CameraTypeClassFree::TipoRotac;

  static constexpr float kSpeedUnit = 2.237f;  // mph per m/s
  static constexpr int kSkidMeshVertices = 1200;
  static constexpr int kSkidMeshIndices = 3600;
  static constexpr int kWheelCount = 4;
  static constexpr const char* kMissingWheelsMessage =
      "The vehicle must have at least the four main wheels associated with its variables, "
      "within class '_wheels'.";
  static constexpr const char* kMissingWheelMeshesMessage =
      "The meshes of the four main wheels must be associated with their respective variables "
      "within the class '_wheels'.";

  // Configuration (scene data).
  std::vector<engine::GameObject*> doorPosition;
  VehicleCamerasClassFree _cameras;
  TorqueAdjustmentClassFree _vehicleTorque;
  VehicleAdjustmentClassFree _vehicleSettings;
  VehicleWheelsClassFree _wheels;
  VehicleSoundsClassFree _sounds;
  VehicleSkidMarksClassFree _skidMarks;
  std::string skidMarksShader;  // shader name of the skid marks; empty = no skid marks
  // Runtime values other behaviours read.
  float KMh = 0;        // mph
  int currentGear = 0;  // -1 reverse, 0 neutral, 1..numberOfGears
  bool disableVehicle = false;
  bool handBrakeTrue = false;
  bool isInsideTheCar = false;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  void EnterInVehicle();
  void ExitTheVehicle();
  // -1 switches every camera off; otherwise only camera `index` is on.
  void EnableCameras(int index);

  // Read-only views of the running state (HUD, tests).
  float verticalInput() const { return verticalInput_; }
  float horizontalInput() const { return horizontalInput_; }
  float engineInput() const { return engineInput_; }
  bool engineRunning() const { return engineRunning_; }
  bool changingGear() const { return changingGear_; }
  bool isBraking() const { return isBraking_; }
  bool brakingAutomatically() const { return brakingAutomatically_; }
  float currentBrakeValue() const { return currentBrakeValue_; }
  float averageWheelSpeed() const { return averageWheelSpeed_; }  // NaN with no wheel down
  float steeringPosition() const { return steeringPosition_; }
  float steeringAngle() const { return steeringAngle_; }
  float smoothedDownForce() const { return smoothedDownForce_; }
  float downForceTarget() const { return downForceTarget_; }
  float aidDownForce() const { return aidDownForce_; }
  float extraGravityForce() const { return extraGravity_; }
  bool skidMarksEnabled() const { return skidMarksEnabled_; }
  bool isColliding() const { return colliding_; }
  float enginePitchTarget() const { return pitchTarget_; }
  float pitchLerpSpeed() const { return pitchLerpSpeed_; }
  bool skidding() const { return skidding_; }
  float skidLevel() const { return skidLevel_; }
  engine::AudioSource* engineSource() const { return engineSource_; }
  engine::AudioSource* skidSource() const { return skidSource_; }
  engine::AudioSource* wheelBeatsSource() const { return wheelBeatsSource_; }
  engine::AudioSource* impactSource() const { return impactSource_; }
  const std::shared_ptr<engine::Material>& skidMaterial() const { return skidMaterial_; }
  int skidRingPosition(int wheel) const { return skidRingPositions_[wheel]; }
  float orbitDistance(int camera) const { return orbitDistance_.at(camera); }
  float orbitPitch(int camera) const { return orbitPitch_.at(camera); }

  // ---- Inputs and update cycle ----
  // Throttle/brake: moves toward its target by 3/s; outside GAME_PLAY the target is 0, so the
  // taxi is never driven under the pause and game-over screens.
  static float StepVerticalInput(float vertical, int gameState, bool accelerator, bool brake,
                                 float dt);
  // Steering: tilt (control 1) or buttons (control 2); other controls leave it.
  static float StepHorizontalInput(float horizontal, int control, float tiltX, bool pressed,
                                   bool right, float dt);
  static float InclinationFactor(engine::Vector3 vehicleUp, float lowerBound);
  static float DownForceTarget(float mass, float minDownForceValue, float verticalDownForce,
                               float kmh, bool anyWheelGrounded, float inclination);
  static float LinearDrag(float kmh, float maxVelocityKMh);
  static float ExtraGravityFactor(float kmh, float maxVelocityKMh, bool allWheelsGrounded);
  static float AidDownForceTarget(float downForce, float kmh);

  // ---- Engine torque and gearbox ----
  struct GearChange {
    int targetGear = 0;
    float settleTime = 0;  // s, read when the new gear is set
  };
  struct GearSelection {
    int gear = 0;
    std::vector<GearChange> changes;  // changes to start this frame, in order
  };
  // m is the average wheel speed (NaN with no wheel down), s the speed in mph.
  static GearSelection SelectGear(const TorqueAdjustmentClassFree& torque, int gear, float v,
                                  float m, float s, bool changeInProgress);
  struct DriveTorqueQuery {
    bool inside = true;
    bool engineRunning = true;
    bool handBrake = false;
    bool braking = false;
    float currentBrakeValue = 0;
    int gear = 1;
    float v = 0;            // vertical input
    float engineInput = 0;  // throttle used by the engine
    float kmh = 0;
    float rpm = 0;        // the wheel's rpm
    float radius = 0.5f;  // m
    float vehicleScale = 1;
  };
  static float DriveTorque(const TorqueAdjustmentClassFree& torque, const DriveTorqueQuery& q);
  // x = left wheels' factor, y = right wheels'.
  static engine::Vector2 DriveFactors(float horizontal, float steerAngle);
  // Brake torque for the drive wheels above the gear's top speed; negative when none applies.
  static float EngineBrakeTorque(const TorqueAdjustmentClassFree& torque, int gear, float kmh,
                                 float v, float engineBrakeTorque);

  // ---- Brakes, steering and stabilisation ----
  struct BrakeQuery {
    bool inside = true;
    float v = 0;
    float m = 0;  // average wheel speed
    int gear = 0;
    bool handBrake = false;
    float mass = 2000;
    float kmh = 0;
  };
  struct BrakeState {
    float brakeInput = 0;
    float currentBrakeValue = 0;
    float handBrakeInput = 0;
    float totalFootBrake = 0;
    float totalHandBrake = 0;
    bool brakingAutomatically = false;
    bool braking = false;
    bool handBrakeHolds = false;
    bool handBrakeReleased = false;  // a firm pedal press let the hand brake go
  };
  static BrakeState ComputeBrakes(const BrakeQuery& q);
  struct WheelBrakeQuery {
    bool handBrakeWheel = true;
    bool grounded = true;
    float rpm = 0;
    float motorTorque = 0;
    float radius = 0.5f;
    float v = 0;
    float kmh = 0;
    float mass = 2000;
    float dt = 0.02f;
  };
  static float WheelBrakeTorque(const BrakeState& brakes, const WheelBrakeQuery& q);
  // Signed force along the vehicle's forward axis, N; 0 when the assist is off.
  static float BrakeAssistForce(bool allGrounded, bool braking, int gear, float m, float v,
                                float kmh, float mass);
  static float StepSteeringPosition(float position, float horizontal, float dt);
  static float SteeringAngleFor(float position, float speedFactor);
  // x = right wheels' angle, y = left wheels' angle (the inner wheel turns 1.2 x further).
  static engine::Vector2 SteerAnglesBySide(float position, float angle);
  static float SuspensionTravel(float hitLocalHeight, float radius, float suspensionDistance);
  static float RollForce(float inclination, float travelLeft, float travelRight, float feelingHeavy,
                         float mass);
  static engine::Vector3 YawDamped(engine::Vector3 angularVelocity, float horizontal, float dt);

  // ---- Tyre slip model ----
  struct TyreQuery {
    bool grounded = true;
    engine::WheelHit hit;
    engine::Vector3 pointVelocity;  // body velocity at the hit point, m/s
    float bodySpeed = 0;            // |body velocity|, m/s
    float kmh = 0;
    float maxVelocityKMh = 250;
    float v = 0;
    float h = 0;
    float radius = 0.5f;
    float sprungMass = 500;
    float gravityY = -9.81f;
    float dt = 0.02f;
    float aidDownForce = 2;
    float vehicleMass = 2000;
    float brakeTorque = 0;
    float tireSlipsFactor = 0.85f;
  };
  struct TyreResult {
    engine::Vector2 slip;   // (sideways, forward)
    engine::Vector2 force;  // (sideways, forward), N
  };
  static TyreResult TyreModel(const TyreQuery& q);

  // ---- Sounds ----
  // Target engine pitch; `pitchLerpSpeed` drops to 0.5 below the gear's lower speed and eases
  // back toward 5 above it.
  static float EnginePitch(const TorqueAdjustmentClassFree& torque, int gear, float kmh,
                           float factor, float topPitch, float dt, float& pitchLerpSpeed);
  struct WheelSkid {
    bool grounded = false;
    float sidewaysSlip = 0;
    float forwardSlip = 0;
    float rpm = 0;
  };
  struct SkidSound {
    bool skidding = false;
    bool lockedWheel = false;
    bool hardSkid = false;
    float level = 0;
  };
  static SkidSound EvaluateSkidSound(const std::array<WheelSkid, 4>& wheels, float kmh,
                                     float sensibility);

  // ---- Skid marks ----
  template <class T>
  static int GetRepeatedArrayIndex(const std::vector<T>& list, int index) {
    return WrapIndex(static_cast<int>(list.size()), index);
  }
  template <class T>
  static T& GetRepeatedArrayValue(std::vector<T>& list, int index) {
    return list[GetRepeatedArrayIndex(list, index)];
  }
  static int WrapIndex(int count, int index);
  static int NextRingPosition(int stored, int vertexCount);
  // 32 x 32 stripe texture of the marks (or their normal map).
  static std::shared_ptr<engine::Texture2D> GenerateTextureAndNormalMap(bool normalMap);

  // ---- Cameras ----
  static float ClampAngle(float angle, float min, float max);
  struct Shake {
    float amount = 0;
    bool returnToStart = false;
  };
  static Shake ShakeFor(TipoRotac type, float impactTremor);
  static float CabShift(float etsCameraShift);

 private:
  // Set-up
  bool CheckWheels();
  void SetValues();
  engine::Routine StartEngine(bool on);
  void ReadGroundedFlags();
  void PoseWheelModels();
  // Engine and gearbox
  void ComputeAverageWheelSpeed();
  void RunGearbox();
  void StartGearChange(GearChange change);
  engine::Routine ChangeGear(int targetGear);
  void ApplyDriveTorque();
  void ApplyEngineBraking();
  // Handling
  void ApplyBrakes();
  void ApplySteering();
  void ApplyStabilisers();
  void ApplyTyreForces();
  void ApplyBrakeAssist();
  // Sounds
  engine::AudioSource* GenerateAudioSource(const std::string& name, float minDistance, float volume,
                                           const std::shared_ptr<engine::AudioClip>& clip,
                                           bool loop, bool playNow, bool playAwake);
  void SetUpSounds();
  void UpdateSounds();
  void UpdateSkidSound();
  void PlayImpactSound(const engine::Collision& collision);
  static bool SoundOn();
  // Skid marks
  void SetSkidMarksValues();
  std::shared_ptr<engine::Mesh> GerarRendRef(const std::string& wheelName);
  void CheckGroundForSKidMarks();
  bool GenerateSkidMarks(int wheelIndex, WheelClassFree& wheel);
  int GetCurrentVerticeIndexForMesh(int wheelIndex, int vertexCount);
  // Cameras
  void SetUpCameras();
  void UpdateCameras();
  void Follow(int i, engine::Camera& camera);
  void Orbit(int i, engine::Camera& camera);
  void StartCameraShake();
  engine::Routine ShakeCamera(engine::Transform* camera, Shake shake);
  void PutOnIgnoreRaycastLayer(engine::GameObject& object);
  bool LineCast(engine::Vector3 from, engine::Vector3 to, engine::Vector3& hitPoint) const;

  engine::Rigidbody* body() const { return body_; }
  float mass() const { return static_cast<float>(_vehicleSettings.vehicleMass); }

  engine::Rigidbody* body_ = nullptr;
  // Inputs and cycle
  float verticalInput_ = 0;
  float horizontalInput_ = 0;
  std::array<bool, 4> grounded_{};
  float engineInput_ = 0;
  bool engineRunning_ = false;
  bool changingGear_ = false;
  bool colliding_ = false;
  bool skidMarksEnabled_ = true;
  float inclinationFactor_ = 0;
  float downForceTarget_ = 0;
  float smoothedDownForce_ = 0;
  float extraGravity_ = 0;
  float aidDownForce_ = 0;
  float engineBrakeTorque_ = 0;
  float vehicleScale_ = 1;
  std::array<float, 4> previousWheelHeights_{};
  std::array<float, 4> impactSensitivity_{};
  // Engine and gearbox
  int groundedWheelCount_ = 0;
  float averageWheelSpeed_ = 0;
  float gearSettleTime_ = 0;
  // Brakes and steering
  BrakeState brakes_;
  bool isBraking_ = false;
  bool brakingAutomatically_ = false;
  float currentBrakeValue_ = 0;
  float steeringPosition_ = 0;
  float steeringAngle_ = 0;
  float volantRestAngle_ = 0;
  // Sounds
  engine::AudioSource* engineSource_ = nullptr;
  engine::AudioSource* wheelBeatsSource_ = nullptr;
  engine::AudioSource* skidSource_ = nullptr;
  engine::AudioSource* impactSource_ = nullptr;
  float engineSoundFactor_ = 1;
  float pitchLerpSpeed_ = 5;
  float pitchTarget_ = 0.85f;
  bool skidding_ = false;
  float skidLevel_ = 0;
  // Skid marks
  std::shared_ptr<engine::Material> skidMaterial_;
  std::array<int, 4> skidRingPositions_{};
  std::array<engine::Vector3, 4> lastMarkPoints_{};
  // Cameras
  std::vector<engine::Transform*> stopAnchors_;
  std::vector<engine::Quaternion> startRotations_;
  std::vector<engine::Transform*> followAnchors_;
  std::vector<engine::Vector3> cabStartPositions_;
  std::vector<float> orbitYaw_;
  std::vector<float> orbitPitch_;
  std::vector<float> orbitDistance_;
  bool cameraTypeApplied_ = false;
  float timeScaleCompensation_ = 1;
  float orbitalMinDistance_ = 5;
  engine::Vector3 shakeSavedLocalPosition_;
};

}  // namespace taxi
