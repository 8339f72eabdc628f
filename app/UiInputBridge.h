#pragma once

#include "engine/core/Subsystem.h"

namespace engine {
class Window;
}

namespace taxi {

// Hands the player's input to the UI each frame: the primary pointer to the buttons and the
// immediate-mode GUI, typed text to the selected text field; F11 toggles fullscreen and
// closing the window quits.
class UiInputBridge : public engine::Subsystem {
 public:
  explicit UiInputBridge(engine::Window* window) : window_(window) {}
  void PollInput() override;

 private:
  engine::Window* window_;
};

}  // namespace taxi
