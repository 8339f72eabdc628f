#include "app/UiInputBridge.h"

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPointer.h"

namespace taxi {

using engine::Input;

void UiInputBridge::PollInput() {
  engine::Vector2 position = Input::pointerPosition();
  // Input counts pixels from the bottom left, the UI from the top left.
  engine::UIPointer::current().Follow(
      {position.x, static_cast<float>(engine::Screen::height) - position.y}, Input::pointerHeld(),
      Input::pointerDown(), Input::pointerUp());

  // Typing reaches the focused field only while its prompt owns the input.
  engine::UIInput* field = engine::UIInput::selection();
  if (field && engine::InputLayer::Reaches(field->gameObject())) {
    if (std::string typed = Input::inputString(); !typed.empty()) field->Insert(typed);
    if (Input::GetKeyDown("backspace")) field->Backspace();
    if (Input::GetKeyDown("return")) field->Submit();
  }
  if (window_ && Input::GetKeyDown("f11")) window_->ToggleFullscreen();
  // Closing the window quits; the input system leaves that event in the queue for us.
  if (window_ && SDL_QuitRequested()) engine::World::current().RequestQuit();
}

}  // namespace taxi
