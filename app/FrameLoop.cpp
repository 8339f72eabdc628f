/*
 * Blocks the caller, running frames back to back without pausing.
 */
#include "app/FrameLoop.h"

namespace taxi {

void RunFrames(const std::function<bool()>& frame) {
  while (frame()) {
  }
}

bool HostPacesFrames() {
  // So RunApp itself sleeps between real-time frames.
  return false;
}

}  // namespace taxi
