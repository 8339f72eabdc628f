#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace taxi {

// The HUD's line of driving keys, written from the key map as the player has bound it.
class DrivingKeyHints : public engine::Behaviour {
  TAXI_COMPONENT(DrivingKeyHints)

 public:
  // "UP gas   DOWN brake   LEFT / RIGHT steer   SPACE hand brake   P pause" for today's keys.
  static std::string Hints();
  // A bound key as the screens show it: upper case, "-" for none.
  static std::string KeyCaption(const std::string& key);

  void Start() override;
};

}  // namespace taxi
