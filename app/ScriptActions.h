#pragma once

#include <map>
#include <string>

#include "app/InputScript.h"

namespace taxi {

// The actions an input script may use: call, dump, quit (and the input actions).
std::map<std::string, InputScript::ActionSpec> ScriptActions();

}  // namespace taxi
