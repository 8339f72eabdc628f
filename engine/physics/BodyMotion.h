#pragma once

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>

class btRigidBody;

namespace engine {

// A body's velocities as the wheels predict them between their sub-steps, so that every
// sub-step's tyre forces see the effect of the ones before.
struct BodyMotion {
  btVector3 linear{0, 0, 0};   // m/s
  btVector3 angular{0, 0, 0};  // rad/s
  btVector3 centerOfMass{0, 0, 0};
  btScalar inverseMass = 0;    // 1/kg
  btMatrix3x3 inverseInertia;  // world frame

  static BodyMotion Of(const btRigidBody& body);
  btVector3 PointVelocity(const btVector3& point) const;
  void ApplyImpulse(const btVector3& impulse, const btVector3& point);
  // 1/kg: velocity change at `point` along unit `direction` per unit impulse there.
  btScalar InverseMassAlong(const btVector3& point, const btVector3& direction) const;
};

}  // namespace engine
