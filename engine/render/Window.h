#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title = "Taxi";
  int width = 1280;         // px
  int height = 720;         // px
  bool fullscreen = false;  // desktop-sized, borderless
  bool vsync = true;
};

// The game window with its OpenGL 3.3 core context. Events are polled by the input system;
// the window only reads its drawable size when asked.
class Window {
 public:
  // Null, with a log line saying why, when there is no display or no GL 3.3.
  static std::unique_ptr<Window> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels.
  int width() const;
  int height() const;
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetVSync(bool vsync);
  void SwapBuffers();
  SDL_Window* handle() const { return window_; }

 private:
  Window(SDL_Window* window, void* context, bool fullscreen)
      : window_(window), context_(context), fullscreen_(fullscreen) {}

  SDL_Window* window_;
  void* context_;
  bool fullscreen_;
};

}  // namespace engine
