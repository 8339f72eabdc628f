#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/DrivingKeyMap.h"
#include "engine/input/InputSettings.h"

namespace engine {

// First thing in every frame: takes the keyboard, mouse, touch and gamepad events from SDL
// into Input (once a window has initialised SDL video; headless only injected input counts, and
// the gamepads once something has started SDL's gamepad subsystem),
// makes the desktop's tilt from keys and stick, and refreshes the driving actions.
// Window and quit events are left in SDL's queue for the window.
class InputSystem : public Subsystem {
 public:
  explicit InputSystem(InputSettings settings = {}, DrivingKeyMap keyMap = {});
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void PollInput() override;
  void PresentFrame() override;
  const InputSettings& settings() const { return settings_; }

 private:
  void PollDevices();
  void Handle(const SDL_Event& event);
  void OpenGamepad(int deviceIndex);
  void CloseGamepad(SDL_JoystickID instance);
  void UpdateTilt(float seconds);

  InputSettings settings_;
  bool gamepadsStarted_ = false;
  std::vector<SDL_GameController*> gamepads_;
  SDL_FingerID pointerFinger_ = 0;
  bool fingerDown_ = false;
  float keyTilt_ = 0;  // g
};

}  // namespace engine
