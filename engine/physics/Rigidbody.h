#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ForceMode.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class RigidbodyInterpolation { None, Interpolate };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic };

// Wheel sub-stepping of a vehicle (all wheel colliders below one body share it).
struct VehicleSubsteps {
  float speedThreshold = 5;  // m/s, body speed where the step count switches
  int stepsBelow = 5;        // wheel sub-steps per physics step below the threshold
  int stepsAbove = 1;        // wheel sub-steps per physics step at or above it
};

// A simulated body on a scene object. Its colliders are those on its object and on children
// without a body of their own. After every physics step the object's transform follows the
// body; a transform moved by game code teleports the body.
class Rigidbody : public Component {
  TAXI_COMPONENT(Rigidbody)

 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kilograms);  // kept above 1e-7
  float drag = 0;                 // 1/s, linear velocity lost per second (fraction)
  float angularDrag = 0.05f;      // 1/s, angular velocity lost per second (fraction)
  bool useGravity = true;
  bool isKinematic() const { return isKinematic_; }
  // A kinematic body is moved by its transform only and pushes dynamic bodies aside.
  void SetKinematic(bool kinematic);
  float maxAngularVelocity = 7;            // rad/s
  float maxDepenetrationVelocity = 1e10f;  // m/s, fastest push out of an overlap
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // Local to the object, m. Until set, the volume-weighted centre of its colliders.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  Vector3 velocity() const;  // m/s
  void SetVelocity(Vector3 metresPerSecond);
  Vector3 angularVelocity() const;  // rad/s, world axes, left-hand rule
  void SetAngularVelocity(Vector3 radiansPerSecond);
  Vector3 position() const;  // the object's position as the body sees it
  Quaternion rotation() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  // Velocity of the body at a world point, m/s.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

  // m/s, the velocity as the last step began (contacts report impacts with it).
  Vector3 preStepVelocity() const { return preStepVelocity_; }
  // Wheel sub-stepping of the wheel colliders below this body.
  const VehicleSubsteps& vehicleSubsteps() const { return vehicleSubsteps_; }
  std::uint64_t serial() const { return serial_; }
  // The Bullet body while the body is in a physics world; null otherwise.
  btRigidBody* bulletBody() const { return body_.get(); }

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class WheelCollider;

  struct Pose {
    Vector3 position;
    Quaternion rotation;
  };

  // A sleeping Bullet body ignores forces until woken.
  void Wake();
  float stepSeconds() const;

  std::uint64_t serial_;
  PhysicsWorld* world_ = nullptr;
  float mass_ = 1;  // kg
  bool isKinematic_ = false;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
  bool centerOfMassSet_ = false;
  Vector3 centerOfMass_;
  Vector3 velocity_;  // held until the Bullet body exists
  Vector3 angularVelocity_;
  VehicleSubsteps vehicleSubsteps_;

  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<Collider*> compoundChildren_;  // by child index of compound_
  unsigned writtenChangeCount_ = ~0u;        // the transform's change count after our last write
  Pose previousPose_;
  Pose currentPose_;
  bool reportedNonFinitePose_ = false;  // logged once, not every step
  Vector3 preStepVelocity_;
};

}  // namespace engine
