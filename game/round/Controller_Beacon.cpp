/*
 * Turns its object about the y axis, scaled by frame time so frame rate doesn't matter.
 */
#include "game/round/Controller_Beacon.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_Beacon);

void Controller_Beacon::Update() {
  transform().Rotate({0, kSpin * engine::Time::deltaTime, 0});
}

}  // namespace taxi
