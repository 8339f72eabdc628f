/*
 * Ties driving actions to lists of key names and to gamepad axes, and tests them against the live
 * state in Input. Lookup, rebinding and the held test share one switch from action to list, so a
 * rebind counts from the next held test on. The map stores bindings only.
 */
#include "engine/input/DrivingKeyMap.h"

#include <algorithm>
#include <utility>

#include "engine/core/Reflector.h"
#include "engine/input/Input.h"

namespace engine {

const std::vector<std::string>& DrivingKeyMap::keys(DrivingAction action) const {
  switch (action) {
    case DrivingAction::Accelerate:
      return accelerate;
    case DrivingAction::Brake:
      return brake;
    case DrivingAction::Left:
      return left;
    case DrivingAction::Right:
      return right;
    case DrivingAction::HandBrake:
      return handBrake;
    case DrivingAction::Pause:
      return pause;
  }
  // Reached only by a value outside the enumerators; the returned reference must still name a real
  // list.
  return pause;
}

std::vector<std::string>& DrivingKeyMap::keys(DrivingAction action) {
  return const_cast<std::vector<std::string>&>(std::as_const(*this).keys(action));
}

std::string DrivingKeyMap::boundKey(DrivingAction action) const {
  for (const std::string& key : keys(action)) {
    if (!Input::IsGamepadName(key)) return key;
  }
  return "";
}

void DrivingKeyMap::Rebind(DrivingAction action, const std::string& key) {
  const std::string old = boundKey(action);
  if (key.empty() || key == old) return;
  for (DrivingAction other : kDrivingActions) {
    if (other == action) continue;
    std::vector<std::string>& list = keys(other);
    auto taken = std::find(list.begin(), list.end(), key);
    if (taken == list.end()) continue;
    const bool hasOld = std::find(list.begin(), list.end(), old) != list.end();
    // With the default map, binding "d" to Left turns Right's list into "right", "left", "gamepad
    // dpright". The key is erased instead when there is no old key to give, or when the list has
    // it already and would name it twice.
    if (old.empty() || hasOld) {
      list.erase(taken);
    } else {
      *taken = old;
    }
  }
  std::vector<std::string>& own = keys(action);
  // Removed before the search below, since erasing invalidates iterators. Binding "a" to Left
  // leaves "a", "gamepad dpleft": the key moves up and is not listed twice.
  own.erase(std::remove(own.begin(), own.end(), key), own.end());
  auto bound = std::find(own.begin(), own.end(), old);
  if (bound != own.end()) {
    *bound = key;
  } else {
    own.insert(own.begin(), key);
  }
}

bool DrivingKeyMap::IsHeld(DrivingAction action) const {
  const auto& names = keys(action);
  if (std::any_of(names.begin(), names.end(),
                  [](const std::string& k) { return Input::GetKey(k); }))
    return true;
  // No listed key is held, so an axis may still decide. An empty axis name switches that axis off,
  // and a value exactly at the threshold counts as held.
  switch (action) {
    case DrivingAction::Left:
      return !steerAxis.empty() && Input::GetGamepadAxis(steerAxis) <= -steerThreshold;
    case DrivingAction::Right:
      return !steerAxis.empty() && Input::GetGamepadAxis(steerAxis) >= steerThreshold;
    case DrivingAction::Accelerate:
      return !accelerateAxis.empty() && Input::GetGamepadAxis(accelerateAxis) >= triggerThreshold;
    case DrivingAction::Brake:
      return !brakeAxis.empty() && Input::GetGamepadAxis(brakeAxis) >= triggerThreshold;
    default:
      return false;
  }
}

void DrivingKeyMap::Reflect(Reflector& r) {
  // A new member needs its own line here to reach the reflector.
  r.Field("accelerate", accelerate);
  r.Field("brake", brake);
  r.Field("left", left);
  r.Field("right", right);
  r.Field("handBrake", handBrake);
  r.Field("pause", pause);
  r.Field("steerAxis", steerAxis);
  r.Field("steerThreshold", steerThreshold);
  r.Field("accelerateAxis", accelerateAxis);
  r.Field("brakeAxis", brakeAxis);
  r.Field("triggerThreshold", triggerThreshold);
}

}  // namespace engine
