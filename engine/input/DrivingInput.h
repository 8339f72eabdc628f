#pragma once

#include "engine/input/DrivingAction.h"
#include "engine/input/DrivingKeyMap.h"

namespace engine {

// The driving actions held this frame, whoever holds them: keys and gamepads through the key
// map, the on-screen buttons, or an autopilot. The game reads its driving flags from here, so
// every way of driving ends in the same place.
class DrivingInput {
 public:
  static bool held(DrivingAction action);
  // The action went from free to held (or back) in this frame.
  static bool pressedThisFrame(DrivingAction action);
  static bool releasedThisFrame(DrivingAction action);
  static bool heldBy(DrivingAction action, DrivingSource source);

  static void Set(DrivingAction action, DrivingSource source, bool held);
  // Lets go of everything `source` holds (a pause lifts the on-screen buttons).
  static void ReleaseAll(DrivingSource source);

  static const DrivingKeyMap& keyMap();
  static void SetKeyMap(DrivingKeyMap map);
  // Reads the key map against Input into the devices' flags; Input calls it on every change.
  static void RefreshFromDevices();
  // Nothing held, the default key map; tests start from here.
  static void Reset();
};

}  // namespace engine
