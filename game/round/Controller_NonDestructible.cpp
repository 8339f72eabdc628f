/*
 * Start hands the object to the engine, so it outlives the scene loads that follow.
 */
#include "game/round/Controller_NonDestructible.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_NonDestructible);

void Controller_NonDestructible::Start() {
  engine::DontDestroyOnLoad(&gameObject());
}

}  // namespace taxi
