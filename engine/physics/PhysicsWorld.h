#pragma once

#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;

// The physics of one World, on Bullet. The app (or a test) makes one and adds it with
// World::AddSubsystem; bodies and colliders join the current one when they are enabled.
// Each fixed step: structure changes, transforms moved by game code, wheels, the Bullet step,
// transforms written back, then contact callbacks in creation order.
class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The most recently made world still alive; null when there is none.
  static PhysicsWorld* current();

  const PhysicsSettings& settings() const { return settings_; }
  Vector3 gravity() const { return settings_.gravity; }
  void SetGravity(Vector3 metresPerSecondSquared);

  void PhysicsStep(float dt) override;
  // Poses interpolating bodies between the last two steps (alpha 0 = previous, 1 = latest).
  void Interpolate(float alpha);

  // Nearest hit along the ray; `direction` need not be unit length.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
               bool hitTriggers);
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                  float maxDistance, int layerMask, bool hitTriggers);

  // For colliders and bodies.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddRigidbody(Rigidbody& body);
  void RemoveRigidbody(Rigidbody& body);
  void MarkDirty() { dirty_ = true; }
  void UpdateMassProperties(Rigidbody& body);
  // Which collider a Bullet object (and compound child) stands for; null for none.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  // How many colliders a Bullet object stands for (compound children, or 1).
  static int ColliderCountOf(const btCollisionObject* object);
  // Wheel suspension cast: ignores triggers and the wheel's own body, any layer.
  bool CastWheelRay(Vector3 from, Vector3 to, const Rigidbody* own, RaycastHit& hit);

 private:
  void Rebuild();
  void BuildBody(Rigidbody& body);
  void BuildOwnObject(Collider& collider);
  void ReleaseCollider(Collider& collider);
  void ReleaseBody(Rigidbody& body);
  void PullTransforms(float dt);
  void FollowTransforms();
  void StepVehicles(float dt);
  void PushTransforms();
  bool CastInternal(Vector3 origin, Vector3 direction, float radius, RaycastHit& hit,
                    float maxDistance, int layerMask, bool hitTriggers, const Rigidbody* ignore);

  PhysicsSettings settings_;
  std::unique_ptr<btCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Collider*> colliders_;  // by serial
  std::vector<Rigidbody*> bodies_;    // by serial
  std::vector<WheelCollider*> wheels_;
  ContactTracker contacts_;
  bool dirty_ = false;
  PhysicsWorld* previous_ = nullptr;
};

}  // namespace engine
