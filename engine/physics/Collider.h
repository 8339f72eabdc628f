#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of every collider. A collider below a Rigidbody (on its object or a child) is part of
// that body's compound and keeps its own object, layer and tag; one without a body up the chain
// is static. Triggers report overlaps instead of pushing back.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Scene data sets these before the collider is enabled; code changes them with the setters.
  bool isTrigger = false;
  Vector3 center;  // m, offset of the shape in the object's local frame

  // The body this collider belongs to; null for a static collider.
  Rigidbody* attachedRigidbody() const { return attachedRigidbody_; }
  // Order of creation; contacts are delivered in this order.
  std::uint64_t serial() const { return serial_; }

  void SetTrigger(bool trigger);
  void SetCenter(Vector3 offset);

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  // The collision shape in the object's frame, scaled by `scale`; null for colliders that
  // have no Bullet shape (wheels). The caller owns it.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const = 0;
  // Meshes are always static objects, even below a body.
  virtual bool joinsCompound() const { return true; }

 protected:
  // Shape dimensions changed: the world rebuilds this collider before its next step or query.
  void MarkShapeChanged();

 private:
  friend class PhysicsWorld;

  std::uint64_t serial_;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* attachedRigidbody_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  // Own Bullet object for static colliders and for triggers (which must not push).
  std::unique_ptr<btCollisionObject> object_;
  bool shapeChanged_ = true;
  Vector3 shapeScale_;
  int childIndex_ = -1;           // place in the body's compound, -1 when not in one
  unsigned poseSignature_ = ~0u;  // change counts up the chain when the pose was last copied
};

}  // namespace engine
