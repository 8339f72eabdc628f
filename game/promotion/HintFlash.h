#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace taxi {

// A hint of the rate prompt or the feedback form ("Tap a star first"): shown again from the
// start, then hidden a while later by itself.
class HintFlash {
 public:
  static constexpr float kSeconds = 2.5f;  // s (real time) a hint shows before it goes
  // The name of the routine that hides it, under the owner: stopping it keeps a hint up.
  static constexpr const char* kRoutine = "HideHint";

  // Shows `hint` from the start under `owner`, whose earlier hint routine it replaces.
  static void Show(engine::Behaviour& owner, engine::GameObject* hint);
};

}  // namespace taxi
