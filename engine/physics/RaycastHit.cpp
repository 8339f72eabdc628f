/*
 * Looks up the object, transform, body and tag of a hit through its collider pointer at each call,
 * giving null or an empty string when there is none.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
  return collider ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
  return collider ? &collider->gameObject().transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

std::string RaycastHit::tag() const {
  return collider ? collider->gameObject().tag() : std::string();
}

}  // namespace engine
