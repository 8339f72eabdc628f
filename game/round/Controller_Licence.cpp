/*
 * Only registers the marker type, so scenes can carry it.
 */
#include "game/round/Controller_Licence.h"

#include "engine/core/ComponentRegistry.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_Licence);

}  // namespace taxi
