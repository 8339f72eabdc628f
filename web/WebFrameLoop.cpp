#include <emscripten.h>

#include "app/FrameLoop.h"

namespace taxi {
namespace {

std::function<bool()> gFrame;

void CallFrame() {
  if (!gFrame()) emscripten_cancel_main_loop();
}

}  // namespace

// The frames run from the page's animation callback: the browser is never held. Simulating an
// endless loop leaves the caller's stack, and what the frame refers to on it, in place.
void RunFrames(const std::function<bool()>& frame) {
  gFrame = frame;
  emscripten_set_main_loop(CallFrame, 0, true);
}

bool HostPacesFrames() {
  return true;
}

}  // namespace taxi
