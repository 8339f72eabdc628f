/*
 * Returns the frame clock to its starting values, but leaves inFrame as it is and counts resets
 * upwards.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
  deltaTime = 0;
  unscaledDeltaTime = 0;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  timeScale = 1;
  time = 0;
  unscaledTime = 0;
  fixedTime = 0;
  frameCount = 0;
  inFixedTimeStep = false;
  ++resets;
}

}  // namespace engine
