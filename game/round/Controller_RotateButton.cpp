/*
 * Turns its object a little each frame, scaled by frame time: with forward at (0, 0, 1), a 0.02 s
 * frame turns it 1.6 degrees about z.
 */
#include "game/round/Controller_RotateButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_RotateButton);

void Controller_RotateButton::Update() {
  transform().Rotate(transform().forward() * (kSpin * engine::Time::deltaTime));
}

}  // namespace taxi
