/*
 * Puts the shared state into GAME_PLAY with the configured control scheme at start, then has it
 * follow the driving input once per frame.
 */
#include "game/vehicle/DrivingFlagsBridge.h"

#include "engine/core/ComponentRegistry.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(DrivingFlagsBridge);

void DrivingFlagsBridge::Reflect(engine::Reflector& r) {
  r.Field("control", control);
}

void DrivingFlagsBridge::Start() {
  SV::currentGameState = SV::GAME_PLAY;
  SV::currentControl = control;
}

void DrivingFlagsBridge::Update() {
  SV::FollowDrivingInput();
}

}  // namespace taxi
