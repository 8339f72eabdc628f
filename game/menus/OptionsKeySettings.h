#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflector.h"

namespace taxi {

// Keys that work the options page from a keyboard or gamepad, next to the mouse and touch
// buttons. The back key leaves the page, or cancels a key that is being rebound.
struct OptionsKeySettings {
  std::vector<std::string> up = {"up", "gamepad dpup"};          // the row above
  std::vector<std::string> down = {"down", "gamepad dpdown"};    // the row below
  std::vector<std::string> less = {"left", "gamepad dpleft"};    // quieter, lower, the other
  std::vector<std::string> more = {"right", "gamepad dpright"};  // louder, higher, the other
  std::vector<std::string> choose = {"return", "gamepad a"};     // toggle, or rebind the key

  void Reflect(engine::Reflector& r) {
    r.Field("up", up);
    r.Field("down", down);
    r.Field("less", less);
    r.Field("more", more);
    r.Field("choose", choose);
  }
};

}  // namespace taxi
