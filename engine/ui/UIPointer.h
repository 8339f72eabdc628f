#pragma once

#include "engine/core/Vector2.h"

namespace engine {

// The primary pointer (mouse button 0 or the first touch) as the UI sees it. Whoever polls
// input writes it once a frame; buttons and the immediate-mode GUI read it.
struct UIPointer {
  Vector2 position;       // px from the window's top-left corner
  Vector2 pressPosition;  // px, where the current or last press began
  bool down = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;

  // The shared pointer state.
  static UIPointer& current() {
    static UIPointer pointer;
    return pointer;
  }
};

}  // namespace engine
