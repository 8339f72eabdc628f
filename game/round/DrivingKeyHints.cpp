#include "game/round/DrivingKeyHints.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/DrivingInput.h"
#include "engine/ui/UILabel.h"

namespace taxi {

using engine::DrivingAction;

TAXI_REGISTER_COMPONENT(DrivingKeyHints);

namespace {

std::string Caption(DrivingAction action) {
  std::string key = engine::DrivingInput::keyMap().boundKey(action);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key.empty() ? "-" : key;
}

}  // namespace

std::string DrivingKeyHints::Hints() {
  return Caption(DrivingAction::Accelerate) + " gas   " + Caption(DrivingAction::Brake) +
         " brake   " + Caption(DrivingAction::Left) + " / " + Caption(DrivingAction::Right) +
         " steer   " + Caption(DrivingAction::HandBrake) + " hand brake   " +
         Caption(DrivingAction::Pause) + " pause";
}

void DrivingKeyHints::Start() {
  if (auto* label = gameObject().GetComponent<engine::UILabel>()) label->SetText(Hints());
}

}  // namespace taxi
