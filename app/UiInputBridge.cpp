#include "app/UiInputBridge.h"

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPointer.h"

namespace taxi {

using engine::Input;

void UiInputBridge::PollInput() {
  engine::UIPointer& pointer = engine::UIPointer::current();
  engine::Vector2 position = Input::pointerPosition();
  // Input counts pixels from the bottom left, the UI from the top left.
  pointer.position = {position.x, static_cast<float>(engine::Screen::height) - position.y};
  bool down = Input::pointerHeld();
  pointer.pressedThisFrame = Input::pointerDown() || (down && !wasDown_);
  pointer.releasedThisFrame = Input::pointerUp() || (!down && wasDown_);
  if (pointer.pressedThisFrame) pointer.pressPosition = pointer.position;
  pointer.down = down;
  wasDown_ = down;

  if (engine::UIInput* field = engine::UIInput::selection()) {
    if (std::string typed = Input::inputString(); !typed.empty()) field->Insert(typed);
    if (Input::GetKeyDown("backspace")) field->Backspace();
    if (Input::GetKeyDown("return")) field->Submit();
  }
  if (window_ && Input::GetKeyDown("f11")) window_->ToggleFullscreen();
  // Closing the window quits; the input system leaves that event in the queue for us.
  if (window_ && SDL_QuitRequested()) engine::World::current().RequestQuit();
}

}  // namespace taxi
