#pragma once

#include <string>
#include <vector>

#include "engine/input/DrivingAction.h"

namespace engine {

class Reflector;

// Which keys, gamepad buttons and gamepad axes mean each driving action. Key names as in Input.
struct DrivingKeyMap {
  std::vector<std::string> accelerate = {"up", "w", "gamepad a"};
  std::vector<std::string> brake = {"down", "s", "gamepad b"};
  std::vector<std::string> left = {"left", "a", "gamepad dpleft"};
  std::vector<std::string> right = {"right", "d", "gamepad dpright"};
  std::vector<std::string> handBrake = {"space", "gamepad x"};
  std::vector<std::string> pause = {"p", "gamepad start"};
  std::string steerAxis = "leftx";  // stick: left below -threshold, right above it
  float steerThreshold = 0.5f;      // stick deflection 0..1 that counts as a press
  std::string accelerateAxis = "righttrigger";
  std::string brakeAxis = "lefttrigger";
  float triggerThreshold = 0.3f;  // trigger travel 0..1 that counts as a press

  const std::vector<std::string>& keys(DrivingAction action) const;
  std::vector<std::string>& keys(DrivingAction action);
  // The first keyboard key of `action` (the one a player rebinds and the hints show), or "".
  std::string boundKey(DrivingAction action) const;
  // Binds keyboard `key` to `action` in place of its bound key. A key another action holds
  // changes places with it: that action gets the old bound key. Gamepad names stay as they are.
  void Rebind(DrivingAction action, const std::string& key);
  // Whether the keys, buttons and axes of Input hold `action` now.
  bool IsHeld(DrivingAction action) const;
  void Reflect(Reflector& r);
};

}  // namespace engine
