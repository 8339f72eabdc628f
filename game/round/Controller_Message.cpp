/*
 * Shows text on one on-screen line that Start looks up by its path. Each new message stops the
 * running animation, swaps the text and plays the animation again. With no line found, the message
 * only goes to the log.
 */
#include "game/round/Controller_Message.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_Message);

void Controller_Message::Reflect(engine::Reflector& r) {
  r.Field("lowerMessage", lowerMessage);
}

void Controller_Message::Start() {
  // Replaces any value the scene gave the field.
  lowerMessage = engine::GameObject::Find(kLowerMessagePath);
}

void Controller_Message::ShowLowerMessage(const std::string& mesg) {
  if (!lowerMessage) {
    engine::Log::Warning("Controller_Message: no message line for \"" + mesg + "\"");
    return;
  }
  auto* animation = lowerMessage->GetComponent<engine::UIAnimation>();
  // Stopped before the text changes, so the new message does not join the old animation halfway.
  if (animation) animation->Stop();
  if (engine::Transform* child = lowerMessage->transform().Find("message")) {
    if (auto* label = child->gameObject().GetComponent<engine::UILabel>()) label->SetText(mesg);
  }
  if (animation) animation->Play(kShowAnimation);
}

void Controller_Message::ShowMidMessage(const std::string&) {}

}  // namespace taxi
