#pragma once

#include <map>
#include <string>

#include "app/InputScript.h"

namespace taxi {

// Script actions on the UI and the screen: `press PATH`, `release PATH`, `click PATH` (a UI
// button's handlers, PATH like "UI Root/GamePlay/Pause") and `screenshot FILE` (a PNG of the
// next frame; headless runs log that there is nothing to capture).
void AddUiActions(std::map<std::string, InputScript::ActionSpec>& actions);

}  // namespace taxi
