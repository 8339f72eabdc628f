/*
 * Drains SDL's input events once per poll and turns them into calls on Input, which holds the
 * resulting state. A poll takes the events first, then moves the tilt using the keys they left
 * held, then refreshes the driving actions; closing the frame at present time makes later input
 * count for the next one. What stays here is the settings, the open gamepads, the finger acting as
 * pointer and the keyboard's share of the tilt.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {
namespace {

// The keyboard's part only: the d-pad steers the buttons' scheme, the stick tilts.
bool AnyKeyboardKeyHeld(const std::vector<std::string>& keys) {
  return std::any_of(keys.begin(), keys.end(), [](const std::string& k) {
    return !Input::IsGamepadName(k) && Input::GetKey(k);
  });
}

// Window height for flipping SDL's top-left pixel rows to our bottom-left origin.
Vector2 WindowSize(Uint32 windowId) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  // An event may name no existing window; the one under the mouse stands in. With neither, the
  // size stays 0 by 0.
  if (!window) window = SDL_GetMouseFocus();
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

const char* MouseName(Uint8 button) {
  // SDL numbers the middle button 2 and the right one 3, while the names here put right before
  // middle, so the number cannot be used directly. Other buttons give null and are skipped by the
  // caller.
  switch (button) {
    case SDL_BUTTON_LEFT:
      return "mouse 0";
    case SDL_BUTTON_RIGHT:
      return "mouse 1";
    case SDL_BUTTON_MIDDLE:
      return "mouse 2";
    default:
      return nullptr;
  }
}

float StickValue(Sint16 raw, float deadZone) {
  // The lowest raw value, -32768, would come out just below -1 without the clamp.
  float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // With a dead zone of 0.15, travel of 0.575 reads as (0.575 - 0.15) / 0.85 = 0.5. A dead zone of
  // 1 returns here for any travel, before the division by zero below.
  if (std::abs(value) <= deadZone) return 0;
  // Rescaled so the stick still reaches 1 at full travel.
  return Mathf::Sign(value) * (std::abs(value) - deadZone) / (1 - deadZone);
}

}  // namespace

InputSystem::InputSystem(InputSettings settings, DrivingKeyMap keyMap)
    : settings_(std::move(settings)) {
  // The map is handed over, not kept; the tilt code asks DrivingInput for it, so steering keys and
  // tilt keys come from one map.
  DrivingInput::SetKeyMap(std::move(keyMap));
}

InputSystem::~InputSystem() {
  // Pads are closed while their subsystem is still running. SDL counts subsystem starts, so the
  // quit below gives back just the one made here.
  for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
  if (gamepadsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Input's state outlives this object, and a leftover tilt would go on steering.
  Input::SetDeviceTilt(0);
}

void InputSystem::PollInput() {
  // Headless, gamepads count once the host has started them (a test's virtual pad).
  if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_WasInit(SDL_INIT_GAMECONTROLLER)) PollDevices();
  UpdateTilt(Time::unscaledDeltaTime);
  DrivingInput::RefreshFromDevices();
}

void InputSystem::PresentFrame() {
  InputFrame::Close();
}

void InputSystem::PollDevices() {
  if (!gamepadsStarted_) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's session-bus connection lives until the process ends; it is not ours to free.
    __lsan::ScopedDisabler systemLibraries;
#endif
    // A failed start leaves the flag false, so the next poll tries again.
    gamepadsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Pads already plugged in arrive as "device added" events.
  }
  // SDL_PeepEvents does not gather events itself; without the pump the queue would miss what the
  // devices just did.
  SDL_PumpEvents();
  std::array<SDL_Event, 64> events;
  int count = 0;
  // Only input events: the window keeps its own (resize, close) in the queue.
  while ((count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT,
                                 SDL_KEYDOWN, SDL_MULTIGESTURE)) > 0) {
    // The queue is emptied in batches of up to 64: 150 events take rounds of 64, 64 and 22, and
    // the next round finds none and ends the loop.
    for (int i = 0; i < count; ++i) Handle(events[static_cast<size_t>(i)]);
  }
}

void InputSystem::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is the system's doing, not a new press.
      if (event.key.repeat) return;
      const char* name = SDL_GetKeyName(event.key.keysym.sym);
      if (name && *name) Input::InjectKey(name, event.type == SDL_KEYDOWN);
      return;
    }
    case SDL_TEXTINPUT:
      Input::InjectText(event.text.text);
      return;
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events cover it
      // SDL counts rows from the top: in a window 720 high, row 100 becomes y = 620.
      const Vector2 size = WindowSize(event.motion.windowID);
      Input::InjectPointerMove(static_cast<float>(event.motion.x),
                               size.y - static_cast<float>(event.motion.y));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      const char* name = MouseName(event.button.button);
      if (!name) return;
      const Vector2 size = WindowSize(event.button.windowID);
      Input::InjectPointerMove(static_cast<float>(event.button.x),
                               size.y - static_cast<float>(event.button.y));
      Input::InjectKey(name, event.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches act as one pointer: the first finger down, until it lifts.
      const bool ours = fingerDown_ && event.tfinger.fingerId == pointerFinger_;
      // A second finger is ignored while the first is down, and stays ignored after the first
      // lifts, because only a new touch can take over the pointer.
      if (event.type == SDL_FINGERDOWN && !fingerDown_) {
        fingerDown_ = true;
        pointerFinger_ = event.tfinger.fingerId;
      } else if (!ours) {
        return;
      }
      const Vector2 size = WindowSize(event.tfinger.windowID);
      const float x = event.tfinger.x * size.x;
      // Finger positions are fractions of the window: 0.25 from the top of 720 rows gives y = 540.
      const float y = (1 - event.tfinger.y) * size.y;
      if (event.type == SDL_FINGERMOTION) {
        Input::InjectPointerMove(x, y);
      } else {
        fingerDown_ = event.type == SDL_FINGERDOWN;
        Input::InjectPointer(x, y, fingerDown_);
      }
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad SDL sends a device index, for a removed one an instance id; the two are
      // not interchangeable.
      OpenGamepad(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseGamepad(event.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* button = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(event.cbutton.button));
      if (button) {
        // The name carries no pad number, so the open pads feed the same entries.
        Input::InjectKey(std::string("gamepad ") + button, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* axis =
          SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
      // Triggers pass through the same dead zone and rescaling as sticks, so the thresholds in the
      // key map apply to rescaled values.
      if (axis)
        Input::InjectGamepadAxis(axis, StickValue(event.caxis.value, settings_.stickDeadZone));
      return;
    }
    default:
      // Other events in the fetched range, such as the mouse wheel, have already left the queue
      // and are dropped here.
      return;
  }
}

void InputSystem::OpenGamepad(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  // Opening an open pad returns the same pointer and raises SDL's reference count. The list holds
  // each pad once, to match the single close it gets later.
  if (std::find(gamepads_.begin(), gamepads_.end(), pad) == gamepads_.end()) {
    gamepads_.push_back(pad);
  } else {
    SDL_GameControllerClose(pad);  // already open: drop the extra reference
  }
}

void InputSystem::CloseGamepad(SDL_JoystickID instance) {
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(instance);
  auto it = std::find(gamepads_.begin(), gamepads_.end(), pad);
  // An unknown id gives a null pad, which is never in the list, so nothing is closed or released.
  if (it == gamepads_.end()) return;
  SDL_GameControllerClose(pad);
  gamepads_.erase(it);
  // A pulled pad must not leave a button or stick held.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (const char* button =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b))) {
      // Buttons that were not held are left alone by InjectKey and get no "up" edge.
      Input::InjectKey(std::string("gamepad ") + button, false);
    }
  }
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    if (const char* axis =
            SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a))) {
      Input::InjectGamepadAxis(axis, 0);
    }
  }
}

void InputSystem::UpdateTilt(float seconds) {
  float target = 0;
  const DrivingKeyMap& map = DrivingInput::keyMap();
  // Left and right held together cancel out, and the tilt levels.
  if (AnyKeyboardKeyHeld(map.left)) target -= settings_.keyTilt;
  if (AnyKeyboardKeyHeld(map.right)) target += settings_.keyTilt;
  // At the default 4 g/s a held key reaches 1 g in 0.25 s, and swinging from full left to full
  // right takes 0.5 s.
  keyTilt_ = Mathf::MoveTowards(keyTilt_, target, settings_.keyTiltRate * seconds);
  // The stick is added without the ramp. The sum may pass 1, as with a full key tilt plus 0.6 of
  // stick; Input::acceleration clamps it.
  Input::SetDeviceTilt(keyTilt_ + Input::GetGamepadAxis(settings_.tiltAxis));
}

}  // namespace engine
