/*
 * Turns one frame of polled input into press and release flags and judges from the distance
 * travelled whether a press is a drag.
 */
#include "engine/ui/UIPointer.h"

#include "engine/render/Screen.h"
#include "engine/ui/InputLayer.h"

namespace engine {

bool UIPointer::dragged() const {
  const float limit = settings.dragShare * static_cast<float>(Screen::height);
  return (position - pressPosition).sqrMagnitude() > limit * limit;
}

void UIPointer::Follow(Vector2 at, bool held, bool wentDown, bool wentUp) {
  position = at;
  // A change in `held` counts even when no event for it came.
  pressedThisFrame = wentDown || (held && !down);
  releasedThisFrame = wentUp || (!held && down);
  if (pressedThisFrame) {
    pressPosition = at;
    pressOwner = &InputLayer::owner();
  }
  down = held;
}

}  // namespace engine
