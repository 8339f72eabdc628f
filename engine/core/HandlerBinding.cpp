/*
 * Runs a bound call over a separate list of the target's behaviours, so handlers may add
 * components meanwhile.
 */
#include "engine/core/HandlerBinding.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

bool HandlerBinding::Invoke() const {
  if (!target || target->destroyed()) return false;
  for (Behaviour* b : target->GetComponents<Behaviour>()) {
    if (b->CallHandler(method, argument)) return true;
  }
  return false;
}

}  // namespace engine
