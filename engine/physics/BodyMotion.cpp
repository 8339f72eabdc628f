/*
 * Takes a snapshot of a Bullet body's motion and applies impulses to that copy, leaving the body
 * itself untouched.
 */
#include "engine/physics/BodyMotion.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

BodyMotion BodyMotion::Of(const btRigidBody& body) {
  BodyMotion m;
  m.linear = body.getLinearVelocity();
  m.angular = body.getAngularVelocity();
  m.centerOfMass = body.getCenterOfMassPosition();
  m.inverseMass = body.getInvMass();
  m.inverseInertia = body.getInvInertiaTensorWorld();
  return m;
}

btVector3 BodyMotion::PointVelocity(const btVector3& point) const {
  // Spin of (0, 2, 0) at an arm of (1, 0, 0) adds (0, 0, -2).
  return linear + angular.cross(point - centerOfMass);
}

void BodyMotion::ApplyImpulse(const btVector3& impulse, const btVector3& point) {
  linear += impulse * inverseMass;
  angular += inverseInertia * (point - centerOfMass).cross(impulse);
}

btScalar BodyMotion::InverseMassAlong(const btVector3& point, const btVector3& direction) const {
  btVector3 arm = point - centerOfMass;
  btVector3 turn = arm.cross(direction);
  // An impulse through the centre of mass has no arm, which leaves inverseMass alone.
  return inverseMass + (inverseInertia * turn).cross(arm).dot(direction);
}

}  // namespace engine
