#pragma once

#include <map>
#include <string>

#include "app/InputScript.h"

namespace taxi {

// The input script's player actions: `key down|up KEY`, `tilt X`, `back` and
// `pointer down|up X Y` (screen pixels, origin at the bottom left).
void AddInputActions(std::map<std::string, InputScript::ActionSpec>& actions);

}  // namespace taxi
