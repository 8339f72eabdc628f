/*
 * Turns its object about z by a step scaled with frame time: a 0.02 s frame gives 50 degrees.
 */
#include "game/round/Controller_RotateTyre.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_RotateTyre);

void Controller_RotateTyre::Update() {
  transform().Rotate({0, 0, kSpin * engine::Time::deltaTime});
}

}  // namespace taxi
