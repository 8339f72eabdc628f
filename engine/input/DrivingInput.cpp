/*
 * Keeps one flag per action and source and turns changes in their combined state into press and
 * release edges. Flags change through Set, which ReleaseAll and RefreshFromDevices also use; only
 * Reset replaces the state as a whole. Edges are stored as frame numbers, so the queries compare
 * them with Time::frameCount and nothing has to be cleared when a frame ends.
 */
#include "engine/input/DrivingInput.h"

#include <array>
#include <utility>

#include "engine/core/Time.h"
#include "engine/input/InputFrame.h"

namespace engine {
namespace {

constexpr int kNever = -1;

struct ActionState {
  std::array<bool, kDrivingSourceCount> heldBy{};
  int pressedFrame = kNever;
  int releasedFrame = kNever;
  bool held() const {
    for (bool h : heldBy) {
      if (h) return true;
    }
    return false;
  }
};

struct DrivingState {
  std::array<ActionState, kDrivingActions.size()> actions;
  DrivingKeyMap keyMap;
};

DrivingState& State() {
  static DrivingState state;
  return state;
}

ActionState& Of(DrivingAction action) {
  return State().actions[static_cast<size_t>(action)];
}

}  // namespace

bool DrivingInput::held(DrivingAction action) {
  return Of(action).held();
}

bool DrivingInput::pressedThisFrame(DrivingAction action) {
  return Of(action).pressedFrame == Time::frameCount;
}

bool DrivingInput::releasedThisFrame(DrivingAction action) {
  return Of(action).releasedFrame == Time::frameCount;
}

bool DrivingInput::heldBy(DrivingAction action, DrivingSource source) {
  return Of(action).heldBy[static_cast<size_t>(source)];
}

// Edges follow the combined state, not the single source. If Screen holds Brake and Devices joins
// in, before and after are both true and no press is stamped; the release is stamped when the last
// of the two lets go.
void DrivingInput::Set(DrivingAction action, DrivingSource source, bool held) {
  ActionState& state = Of(action);
  const bool before = state.held();
  state.heldBy[static_cast<size_t>(source)] = held;
  const bool after = state.held();
  if (!before && after) state.pressedFrame = InputFrame::Stamp();
  if (before && !after) state.releasedFrame = InputFrame::Stamp();
}

void DrivingInput::ReleaseAll(DrivingSource source) {
  for (DrivingAction action : kDrivingActions) Set(action, source, false);
}

const DrivingKeyMap& DrivingInput::keyMap() {
  return State().keyMap;
}

// Refreshing at once makes a key already down under the new map count as a press, and lets go of
// one no longer mapped.
void DrivingInput::SetKeyMap(DrivingKeyMap map) {
  State().keyMap = std::move(map);
  RefreshFromDevices();
}

void DrivingInput::RefreshFromDevices() {
  const DrivingKeyMap& map = State().keyMap;
  for (DrivingAction action : kDrivingActions) {
    Set(action, DrivingSource::Devices, map.IsHeld(action));
  }
}

void DrivingInput::Reset() {
  State() = DrivingState{};
}

}  // namespace engine
