#pragma once

#include "engine/core/Vector2.h"

namespace engine {

class InputLayer;

struct PointerSettings {
  // A press that moves farther than this before its release is a drag (or a swipe), no click.
  float dragShare = 0.03f;  // of the screen's height
};

// The primary pointer (mouse button 0 or the first touch) as the UI sees it. Whoever polls
// input writes it once a frame; buttons and the immediate-mode GUI read it.
struct UIPointer {
  Vector2 position;       // px from the window's top-left corner
  Vector2 pressPosition;  // px, where the current or last press began
  bool down = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  // The input layer that owned the frame the press began in; null: the screen's.
  const InputLayer* pressOwner = nullptr;
  PointerSettings settings;

  // The press moved too far to be a click.
  bool dragged() const;
  // One frame of the pointer at `at` (px from the top left): held at the frame's end, and
  // whether it went down or up during the frame (both, for a quick tap). Notes where and
  // under which input layer a press began.
  void Follow(Vector2 at, bool held, bool wentDown, bool wentUp);

  // The shared pointer state.
  static UIPointer& current() {
    static UIPointer pointer;
    return pointer;
  }
};

}  // namespace engine
