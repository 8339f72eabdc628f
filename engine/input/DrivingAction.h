#pragma once

#include <array>
#include <string_view>

namespace engine {

// What the game's on-screen driving buttons do; keys, gamepads and the autopilot do the same.
enum class DrivingAction { Accelerate, Brake, Left, Right, HandBrake, Pause };

inline constexpr std::array<DrivingAction, 6> kDrivingActions = {
    DrivingAction::Accelerate, DrivingAction::Brake,     DrivingAction::Left,
    DrivingAction::Right,      DrivingAction::HandBrake, DrivingAction::Pause};

// Who holds a driving action. Each source holds its own flag; the action is held while any does.
enum class DrivingSource {
  Devices,    // keyboard and gamepad through the key map (the input script's keys too)
  Screen,     // the on-screen driving buttons
  Autopilot,  // code that drives the taxi
};

inline constexpr int kDrivingSourceCount = 3;

constexpr std::string_view ToString(DrivingAction action) {
  switch (action) {
    case DrivingAction::Accelerate:
      return "accelerate";
    case DrivingAction::Brake:
      return "brake";
    case DrivingAction::Left:
      return "left";
    case DrivingAction::Right:
      return "right";
    case DrivingAction::HandBrake:
      return "handBrake";
    case DrivingAction::Pause:
      return "pause";
  }
  return "?";
}

}  // namespace engine
