#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflector.h"

namespace taxi {

// Keys that work the game scene's screens from a keyboard or gamepad, next to the mouse and
// touch buttons. Driving and the pause key come from the driving key map.
struct GUIKeySettings {
  std::vector<std::string> confirm = {"return", "gamepad a"};  // next page, OK, next round
  std::vector<std::string> previousPage = {"backspace"};       // tutorial page back
  std::vector<std::string> restart = {"r"};                    // restart on pause and game over
  std::vector<std::string> mainMenu = {"m"};                   // main menu on pause and game over
  std::vector<std::string> tilt = {"1"};                       // steering by tilt
  std::vector<std::string> buttons = {"2"};                    // steering by on-screen buttons
  std::vector<std::string> dontShow = {"x"};                   // the don't-show-again tick

  void Reflect(engine::Reflector& r) {
    r.Field("confirm", confirm);
    r.Field("previousPage", previousPage);
    r.Field("restart", restart);
    r.Field("mainMenu", mainMenu);
    r.Field("tilt", tilt);
    r.Field("buttons", buttons);
    r.Field("dontShow", dontShow);
  }
};

}  // namespace taxi
