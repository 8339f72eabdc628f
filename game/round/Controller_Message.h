#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace taxi {

// The message line at the bottom of the screen: the round, the fare screen and the
// achievements talk to the player through it. Found by its object name "Controller_Message".
class Controller_Message : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Message)

 public:
  static constexpr const char* kLowerMessagePath = "UI Root/MessageCentre/Sprite_LowerMessage";
  static constexpr const char* kShowAnimation = "showLowerMessage";

  // The message-line sprite; its child "message" holds the text.
  engine::GameObject* lowerMessage = nullptr;

  // A new message replaces the one on screen at once and replays the animation.
  void ShowLowerMessage(const std::string& mesg);
  void ShowMidMessage(const std::string& mesg);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

}  // namespace taxi
