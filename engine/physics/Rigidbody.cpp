/*
 * Holds a body's settings and motion on the component and passes them to a Bullet body while one
 * exists. Enabling joins the world that is current at that moment; disabling or destruction leaves
 * it. Without a Bullet body, velocities live in the component's own fields, while forces and
 * torques are dropped. Changes to kinematic state, detection mode or centre of mass only mark the
 * world dirty, whereas mass and velocity changes reach an existing Bullet body at once.
 */
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
std::uint64_t nextSerial = 1;
}

TAXI_REGISTER_COMPONENT(Rigidbody);

// Serials start at 1 and rise in construction order, which is the order the world keeps its bodies
// in.
Rigidbody::Rigidbody() : serial_(nextSerial++) {}

Rigidbody::~Rigidbody() {
  // The world holds raw pointers to its bodies, so this one has to leave before its members go.
  if (world_) world_->RemoveRigidbody(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // Bullet takes a mass of 0 to mean a static body; the floor keeps SetMass(0) from asking for
  // one.
  mass_ = std::max(kilograms, 1e-7f);
  if (world_ && body_) world_->UpdateMassProperties(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (world_) world_->MarkDirty();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  collisionDetection_ = mode;
  if (world_) world_->MarkDirty();
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  if (world_) world_->MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (world_) world_->MarkDirty();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (body_) return FromBullet(body_->getCenterOfMassPosition());
  return transform().TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::velocity() const {
  return body_ ? FromBullet(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 metresPerSecond) {
  velocity_ = metresPerSecond;
  if (body_) {
    body_->setLinearVelocity(ToBullet(metresPerSecond));
    Wake();
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? FromBullet(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 radiansPerSecond) {
  angularVelocity_ = radiansPerSecond;
  if (body_) {
    body_->setAngularVelocity(ToBullet(radiansPerSecond));
    Wake();
  }
}

Vector3 Rigidbody::position() const {
  // The pose of the body, not the transform, because interpolation can place the transform between
  // two steps.
  return body_ ? currentPose_.position : transform().position();
}

Quaternion Rigidbody::rotation() const {
  return body_ ? currentPose_.rotation : transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  Wake();
  btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides a force by the mass, so multiplying first cancels it: 3 m/s² on a 2 kg body
      // is applied as 6 N.
      body_->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(f * mass_);
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  Wake();
  btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(t);
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    // These two change the angular velocity by the vector itself, whatever the inertia.
    case ForceMode::Acceleration:
      // Scaled by the fixed step, so one call per step adds up to the asked acceleration: 10
      // rad/s² with a 0.02 s step adds 0.2 rad/s.
      body_->setAngularVelocity(body_->getAngularVelocity() + t * stepSeconds());
      break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t);
      break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  Wake();
  btVector3 f = ToBullet(force);
  // Bullet wants the point relative to the centre of mass, in world axes; the longer this arm, the
  // more the same force turns the body.
  btVector3 arm = ToBullet(worldPoint) - body_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(f * mass_, arm);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(f * mass_, arm);
      break;
  }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // Linear velocity plus spin crossed with the arm, as Bullet computes it: at 2 rad/s, a point 3 m
  // off the axis gains 6 m/s.
  if (!body_) return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
  return FromBullet(
      body_->getVelocityInLocalPoint(ToBullet(worldPoint) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
  return GetPointVelocity(transform().TransformPoint(localPoint));
}

void Rigidbody::Reflect(Reflector& r) {
  r.Field("mass", mass_);
  r.Field("drag", drag);
  r.Field("angularDrag", angularDrag);
  r.Field("useGravity", useGravity);
  r.Field("isKinematic", isKinematic_);
  r.Field("maxAngularVelocity", maxAngularVelocity);
  r.Field("maxDepenetrationVelocity", maxDepenetrationVelocity);
  r.Field("interpolation", interpolation);
  r.Field("collisionDetectionMode", collisionDetection_);
  r.Field("velocity", velocity_);
  r.Field("angularVelocity", angularVelocity_);
}

void Rigidbody::OnEnable() {
  // Remembered so that later removal goes to the same world, even if a newer one has become
  // current. Null leaves the body unsimulated.
  world_ = PhysicsWorld::current();
  if (world_) world_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveRigidbody(*this);
}

void Rigidbody::Wake() {
  // The flag forces activation, since Bullet otherwise skips static and kinematic bodies here.
  if (body_) body_->activate(true);
}

float Rigidbody::stepSeconds() const {
  return Time::fixedDeltaTime;
}

}  // namespace engine
