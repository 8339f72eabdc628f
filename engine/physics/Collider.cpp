/*
 * Ties a collider to the physics world that is current when it is enabled, and tells that world
 * when its shape data changes.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Reflector.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
std::uint64_t nextSerial = 1;
}

Collider::Collider() : serial_(nextSerial++) {}

Collider::~Collider() {
  // Keeps the world from holding a pointer to a destroyed collider.
  if (world_) world_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  // Setting the same value again costs no rebuild.
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  MarkShapeChanged();
}

void Collider::SetCenter(Vector3 offset) {
  center = offset;
  MarkShapeChanged();
}

void Collider::Reflect(Reflector& r) {
  r.Field("isTrigger", isTrigger);
  r.Field("center", center);
}

void Collider::OnEnable() {
  // Remembered so that removal goes to the world that was joined, even if the current one has
  // changed.
  world_ = PhysicsWorld::current();
  if (world_) world_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::MarkShapeChanged() {
  shapeChanged_ = true;
  if (world_) world_->MarkDirty();
}

}  // namespace engine
