#include "engine/input/InputFrame.h"

#include "engine/core/Time.h"

namespace engine {
namespace {

// The frame that ended last, while no newer one has started; the program starts between frames.
int closedFrame = 0;

}  // namespace

int InputFrame::Stamp() {
  return closedFrame == Time::frameCount ? Time::frameCount + 1 : Time::frameCount;
}

void InputFrame::Close() {
  closedFrame = Time::frameCount;
}

void InputFrame::Reset() {
  closedFrame = Time::frameCount;
}

}  // namespace engine
