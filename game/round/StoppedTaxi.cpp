/*
 * Judges a collider by its direct parent, which must have the taxi's name and carry the rigid body
 * itself; with no parent or no body the answer is no, and exactly 1 m/s is still moving.
 */
#include "game/round/StoppedTaxi.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace taxi {

bool StoppedTaxi::IsPartOf(const engine::Collider& collider) {
  engine::Transform* parent = collider.gameObject().transform().parent();
  if (!parent || parent->gameObject().name() != kTaxiName) return false;
  const auto* body = parent->gameObject().GetComponent<engine::Rigidbody>();
  return body && body->velocity().magnitude() < kStopSpeed;
}

}  // namespace taxi
