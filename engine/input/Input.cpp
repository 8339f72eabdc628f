/*
 * Keeps one shared record of keys, axes, pointer, text and tilt, which the inject methods write
 * and the query methods read. Edges are stored as frame numbers and compared with the current
 * frame, so nothing has to be cleared when a frame ends. Key and axis names are normalized on the
 * way in and on the way out, so different spellings meet in one entry. Changes to keys and axes
 * are passed on to the driving actions at once.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/InputFrame.h"

namespace engine {
namespace {

constexpr int kNever = -1;

// The level and the two edges are kept apart: a key pressed and released within one frame reports
// both down and up for it, though it is no longer held.
struct KeyState {
  bool held = false;
  int downFrame = kNever;
  int upFrame = kNever;
};

// All of the player's input lives here, whichever way it came in.
struct InputState {
  std::map<std::string, KeyState, std::less<>> keys;
  std::map<std::string, float, std::less<>> axes;
  Vector2 pointer;
  int backFrame = kNever;
  float injectedTilt = 0;  // g
  float deviceTilt = 0;    // g
  std::string text;
  int textFrame = kNever;
};

InputState& State() {
  // Built on first use, so it is ready whichever caller comes first.
  static InputState state;
  return state;
}

const KeyState* Find(std::string_view name) {
  // A name that was never injected has no entry and gives null, which the callers read as not held
  // and without edges.
  const auto& keys = State().keys;
  auto it = keys.find(Input::NormalizeKeyName(name));
  return it == keys.end() ? nullptr : &it->second;
}

std::string MouseName(int button) {
  return "mouse " + std::to_string(button);
}

bool IsBackKey(std::string_view name) {
  return name == "escape" || name == "ac back" || name == "gamepad back";
}

}  // namespace

std::string Input::NormalizeKeyName(std::string_view name) {
  std::string lower(name);
  // The cast to unsigned char matters: tolower is undefined for negative char values. Aliases are
  // looked up after lowering, so "Enter" becomes "enter" and then "return".
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::map<std::string, std::string, std::less<>> aliases = {
      {"enter", "return"},     {"esc", "escape"},           {"leftarrow", "left"},
      {"rightarrow", "right"}, {"uparrow", "up"},           {"downarrow", "down"},
      {"back", "ac back"},     {"leftshift", "left shift"}, {"rightshift", "right shift"},
  };
  if (auto it = aliases.find(lower); it != aliases.end()) return it->second;
  return lower;
}

bool Input::IsKeyName(std::string_view name) {
  const std::string key = NormalizeKeyName(name);
  if (key == "mouse 0" || key == "mouse 1" || key == "mouse 2") return true;
  if (key.starts_with("gamepad ")) {
    // Skips the eight characters of "gamepad ", leaving the button name SDL knows.
    return SDL_GameControllerGetButtonFromString(key.substr(8).c_str()) !=
           SDL_CONTROLLER_BUTTON_INVALID;
  }
  return SDL_GetKeyFromName(key.c_str()) != SDLK_UNKNOWN;
}

bool Input::GetKey(std::string_view name) {
  const KeyState* key = Find(name);
  return key && key->held;
}

bool Input::GetKeyDown(std::string_view name) {
  const KeyState* key = Find(name);
  return key && key->downFrame == Time::frameCount;
}

bool Input::GetKeyUp(std::string_view name) {
  const KeyState* key = Find(name);
  return key && key->upFrame == Time::frameCount;
}

std::vector<std::string> Input::KeysDown() {
  std::vector<std::string> down;
  for (const auto& [name, key] : State().keys) {
    if (key.downFrame == Time::frameCount) down.push_back(name);
  }
  return down;
}

bool Input::GetMouseButton(int button) {
  return GetKey(MouseName(button));
}
bool Input::GetMouseButtonDown(int button) {
  return GetKeyDown(MouseName(button));
}
bool Input::GetMouseButtonUp(int button) {
  return GetKeyUp(MouseName(button));
}

Vector2 Input::pointerPosition() {
  return State().pointer;
}

bool Input::backPressed() {
  return State().backFrame == Time::frameCount;
}

bool Input::confirmPressed() {
  return GetKeyDown("return") || GetKeyDown("gamepad a");
}

Vector3 Input::acceleration() {
  const InputState& state = State();
  // The clamp also keeps the square root below from going negative. A tilt of 0.6 gives z = -0.8;
  // a sum of 1.5 is cut to 1 and leaves z at zero.
  const float x = std::clamp(state.injectedTilt + state.deviceTilt, -1.0f, 1.0f);
  // Gravity keeps its length: tilting sideways takes it off the screen's normal.
  return {x, 0, -std::sqrt(1 - x * x)};
}

float Input::GetGamepadAxis(std::string_view axis) {
  const auto& axes = State().axes;
  auto it = axes.find(NormalizeKeyName(axis));
  return it == axes.end() ? 0.0f : it->second;
}

std::string Input::inputString() {
  const InputState& state = State();
  // Text from an earlier frame stays stored but reads as empty.
  return state.textFrame == Time::frameCount ? state.text : std::string();
}

void Input::InjectKey(std::string_view name, bool down) {
  const std::string key = NormalizeKeyName(name);
  KeyState& state = State().keys[key];
  // Repeating the current state makes no new edge, so a second "down" cannot restart a press, and
  // releasing a key that is not held does not count as "up".
  if (state.held == down) return;
  state.held = down;
  (down ? state.downFrame : state.upFrame) = InputFrame::Stamp();
  // After frame 10 has closed, a press is stamped 11: the key reads as held at once, but as down
  // only when frame 11 runs.
  if (down && IsBackKey(key)) State().backFrame = InputFrame::Stamp();
  DrivingInput::RefreshFromDevices();
}

void Input::InjectPointerMove(float x, float y) {
  State().pointer = {x, y};
}

void Input::InjectPointer(float x, float y, bool down) {
  // The position goes first, so the press is recorded with the pointer already in place.
  InjectPointerMove(x, y);
  InjectKey(MouseName(0), down);
}

void Input::InjectTilt(float x) {
  State().injectedTilt = x;
}

void Input::SetDeviceTilt(float x) {
  State().deviceTilt = x;
}

void Input::InjectBack() {
  // Marks the frame only; no key becomes held, so there is nothing to release.
  State().backFrame = InputFrame::Stamp();
}

void Input::InjectGamepadAxis(std::string_view axis, float value) {
  State().axes[NormalizeKeyName(axis)] = value;
  DrivingInput::RefreshFromDevices();
}

void Input::InjectText(std::string_view text) {
  InputState& state = State();
  const int frame = InputFrame::Stamp();
  // The first text of a new frame drops the old; later pieces append. "a" and "b" in one frame
  // read as "ab".
  if (state.textFrame != frame) state.text.clear();
  state.textFrame = frame;
  state.text += text;
}

void Input::Reset() {
  State() = InputState{};
  InputFrame::Reset();
  // Comes last, so the driving flags are worked out from the emptied state.
  DrivingInput::RefreshFromDevices();
}

}  // namespace engine
