#include <SDL.h>
#include <emscripten.h>

#include "engine/core/StateDump.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

// What the page hands the game from outside SDL, and what it may ask of it.
extern "C" {

// The device's tilt, -1..1 to the right.
EMSCRIPTEN_KEEPALIVE void taxi_web_set_tilt(float x) {
  engine::Input::InjectTilt(x);
}

// The page's new size in CSS pixels, after a resize or a turn of the phone: the window follows,
// and the renderer draws at the canvas's new size from the next frame.
EMSCRIPTEN_KEEPALIVE void taxi_web_resize(int width, int height) {
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, width, height);
}

// Writes the game state as JSON (scene, money, score...) to `path` in the page's file system,
// as --dump-state does at exit on the desktop. False before the first scene or on a write error.
EMSCRIPTEN_KEEPALIVE bool taxi_web_dump_state(const char* path) {
  return engine::World::hasCurrent() && engine::StateDump::Write(engine::World::current(), path);
}
}
