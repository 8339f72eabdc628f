/*
 * Registers the marker component with the engine's component registry.
 */
#include "game/round/Controller_Engine.h"

#include "engine/core/ComponentRegistry.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_Engine);

}  // namespace taxi
