#pragma once

#include <optional>

namespace engine {

// The size of the drawable area in pixels. The renderer writes it from the window every frame;
// headless runs keep the defaults, so UI layout and screen-space maths behave the same.
struct Screen {
  static inline int width = 1280;  // px
  static inline int height = 720;  // px
  static inline bool fullScreen = false;
  // Fullscreen or a window, as the game asks; the renderer applies it before its next frame.
  static inline std::optional<bool> fullScreenRequest;
};

}  // namespace engine
