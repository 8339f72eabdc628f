/*
 * Each frame this turns its object towards the destination if that is set and active in the
 * hierarchy, otherwise towards the source under the same test; with neither shown, the last
 * heading stays.
 */
#include "game/round/Controller_ArrowDirection.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_ArrowDirection);

namespace {

// The null test comes first because either reference may be unset.
bool IsShown(const engine::Transform* target) {
  return target && target->gameObject().activeInHierarchy();
}

}  // namespace

void Controller_ArrowDirection::Reflect(engine::Reflector& r) {
  r.Field("destination_Transform", destination_Transform);
  r.Field("source_Transform", source_Transform);
}

void Controller_ArrowDirection::Update() {
  if (IsShown(destination_Transform)) {
    transform().LookAt(*destination_Transform);
  } else if (IsShown(source_Transform)) {
    transform().LookAt(*source_Transform);
  }
}

}  // namespace taxi
