#include "game/vehicle/DrivingFlagsBridge.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/DrivingInput.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::DrivingAction;
using engine::DrivingInput;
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
  auto copy = [](DrivingAction action, bool& flag) {
    if (DrivingInput::pressedThisFrame(action)) flag = true;
    if (DrivingInput::releasedThisFrame(action)) flag = false;
  };
  copy(DrivingAction::Accelerate, SV::isAccPressed);
  copy(DrivingAction::Brake, SV::isBrakePressed);
  copy(DrivingAction::Left, SV::isLeftPressed);
  copy(DrivingAction::Right, SV::isRightPressed);
  const bool left = DrivingInput::held(DrivingAction::Left);
  const bool right = DrivingInput::held(DrivingAction::Right);
  if (DrivingInput::pressedThisFrame(DrivingAction::Left) ||
      DrivingInput::pressedThisFrame(DrivingAction::Right) ||
      DrivingInput::releasedThisFrame(DrivingAction::Left) ||
      DrivingInput::releasedThisFrame(DrivingAction::Right)) {
    SV::isPressed = left || right;
    SV::isRightPressed = right;
  }
}

}  // namespace taxi
