#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// What the player does with keyboard, mouse, touch, gamepad and tilt, read by game code.
// Keys go by name in lower case: letters and digits ("a", "1"), "left", "right", "up", "down",
// "space", "escape", "return", "backspace", "left shift", "f1"...; mouse buttons are "mouse 0"
// (left), "mouse 1" (right), "mouse 2" (middle); gamepad buttons are "gamepad a", "gamepad b",
// "gamepad x", "gamepad y", "gamepad back", "gamepad start", "gamepad dpleft"...
//
// A press counts as "down" for the whole frame it lands in, and "up" for the frame it is
// released in; the input system, the input script and tests all end in this one state.
class Input {
 public:
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // Every key, mouse and gamepad button that went down this frame, in name order.
  static std::vector<std::string> KeysDown();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // The pointer is the mouse, or the first finger on a touch screen. Position in screen pixels
  // with the origin at the bottom left, y up.
  static Vector2 pointerPosition();
  static bool pointerHeld() { return GetMouseButton(0); }
  static bool pointerDown() { return GetMouseButtonDown(0); }
  static bool pointerUp() { return GetMouseButtonUp(0); }

  // The back key went down this frame: Escape, a phone's back key or the gamepad's back button.
  static bool backPressed();
  // The key that answers a screen went down this frame: Return or the gamepad's A.
  static bool confirmPressed();
  // Like a phone's accelerometer held flat, in g: x is the tilt to the right, within -1..1.
  static Vector3 acceleration();
  // A gamepad stick or trigger by name ("leftx", "lefty", "rightx", "righty", "lefttrigger",
  // "righttrigger"): sticks -1..1, triggers 0..1, 0 inside the dead zone.
  static float GetGamepadAxis(std::string_view axis);
  // The text typed this frame, for text fields.
  static std::string inputString();

  // Injection, for the input script and tests (the input system uses the same path).
  static void InjectKey(std::string_view name, bool down);
  static void InjectPointer(float x, float y, bool down);
  static void InjectPointerMove(float x, float y);
  // The tilt a script or test holds until it injects another; it adds to keys and stick.
  static void InjectTilt(float x);
  static void InjectBack();
  static void InjectGamepadAxis(std::string_view axis, float value);
  static void InjectText(std::string_view text);

  // Lower case, with the common other spellings mapped ("Enter" -> "return", "esc" -> "escape").
  static std::string NormalizeKeyName(std::string_view name);
  // A name a keyboard, mouse or gamepad can produce.
  static bool IsKeyName(std::string_view name);
  static bool IsGamepadName(std::string_view name) { return name.starts_with("gamepad "); }
  static bool IsMouseName(std::string_view name) { return name.starts_with("mouse "); }
  // Releases everything and forgets all tilt; tests start from here.
  static void Reset();

 private:
  friend class InputSystem;
  // The tilt the desktop makes from keys and stick, before the injected tilt is added.
  static void SetDeviceTilt(float x);
};

}  // namespace engine
