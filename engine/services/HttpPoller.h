#pragma once

#include "engine/core/Subsystem.h"

namespace engine {

// Moves the current HTTP client's transfers on at the start of every frame, so the routines
// that wait for an answer see it in that frame's Update.
class HttpPoller : public Subsystem {
 public:
  void PollInput() override;
};

}  // namespace engine
