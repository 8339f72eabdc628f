#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's session-bus connection and Mesa's GLX state live until the process ends; they are
  // not ours to free, so the leak checker must not count them against the game.
  __lsan::ScopedDisabler systemLibraries;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  // Without a display SDL falls back to windows nobody can see; those count as no window
  // unless that driver was asked for by name.
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    Log::Error("cannot open a window: no display");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 is what a page gets as WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       settings.width, settings.height, flags);
  if (!window) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    Log::Error(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<Window> opened(new Window(window, context, settings.fullscreen));
  opened->SetVSync(settings.vsync);
  return opened;
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last SDL user shuts it down fully, which also closes its session-bus connection.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = fullscreen;
  } else {
    Log::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
  }
}

void Window::SetVSync(bool vsync) {
  // Some drivers (Xvfb's) cannot sync; the frame loop's own pacing covers that case.
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync) SDL_GL_SetSwapInterval(0);
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine
