/*
 * Reads the key bound to each driving action, joins the upper-cased names into one line of text
 * and writes it to the object's label at start; nothing here refreshes it after a later rebinding.
 */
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
  return DrivingKeyHints::KeyCaption(engine::DrivingInput::keyMap().boundKey(action));
}

}  // namespace

std::string DrivingKeyHints::Hints() {
  return Caption(DrivingAction::Accelerate) + " gas   " + Caption(DrivingAction::Brake) +
         " brake   " + Caption(DrivingAction::Left) + " / " + Caption(DrivingAction::Right) +
         " steer   " + Caption(DrivingAction::HandBrake) + " hand brake   " +
         Caption(DrivingAction::Pause) + " pause";
}

std::string DrivingKeyHints::KeyCaption(const std::string& key) {
  // An empty name becomes a dash, so the hint reads "- brake" instead of losing its key.
  std::string caption = key.empty() ? "-" : key;
  // Taking unsigned char matters: std::toupper is undefined for negative values other than EOF.
  std::transform(caption.begin(), caption.end(), caption.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return caption;
}

void DrivingKeyHints::Start() {
  // Without a UILabel on the same object, this does nothing.
  if (auto* label = gameObject().GetComponent<engine::UILabel>()) label->SetText(Hints());
}

}  // namespace taxi
