#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class InputLayer;
class UIButton;
class UIDrawList;
class UIRoot;

struct FocusSettings {
  // The d-pad: a shown focus takes it from its layer; while none shows, a screen that reads
  // one of these for a shortcut of its own keeps it, and the others show the focus.
  std::vector<std::string> up = {"gamepad dpup"};
  std::vector<std::string> down = {"gamepad dpdown"};
  std::vector<std::string> left = {"gamepad dpleft"};
  std::vector<std::string> right = {"gamepad dpright"};
  // The arrows walk only where the screen reads them for nothing of its own.
  std::vector<std::string> freeUp = {"up"};
  std::vector<std::string> freeDown = {"down"};
  std::vector<std::string> freeLeft = {"left"};
  std::vector<std::string> freeRight = {"right"};
  std::vector<std::string> next = {"tab"};  // with a shift key held: the previous button
  // While a focus shows, these press the focused button and the screen no longer reads them.
  std::vector<std::string> press = {"gamepad a", "return"};
  float stickPush = 0.5f;  // of the left stick's travel: one step of the focus
  float stickRest = 0.3f;  // of its travel: below it the stick may step again
  Color frameColor = Color::white();
  float frameWidth = 5;    // UI units
  float framePadding = 6;  // UI units between the button's hit area and the frame
};

// Walks a visible focus over the buttons that the owner of the frame's input reaches, with
// the gamepad's d-pad and left stick or the keyboard's Tab and arrows, and presses the
// focused one with A or Return, as a click would. The focus shows from the first walk step
// on and hides again when the pointer is pressed, the owner changes or the button goes.
// Nothing walks or is pressed while the screen's layer drives (InputLayer::screenDrives).
class FocusNavigator {
 public:
  enum class Direction { Up, Down, Left, Right };

  // Once a frame, after the behaviours read their input.
  static void Update();
  // The button the focus shows on; null while none shows.
  static UIButton* focused();
  // Whether the focus takes `key` from `layer` this frame: a press key or the d-pad while it
  // shows there.
  static bool Takes(std::string_view key, const InputLayer& layer);
  // Draws the frame round the focused button if it lies below `root`.
  static void DrawFrame(const UIRoot& root, UIDrawList& list);
  // A button that goes away takes the focus with it.
  static void Forget(const UIButton& button);
  static FocusSettings& settings();
  static void Reset();

  // The index of the box the focus goes to from `boxes[from]` in `direction` (screen px, y
  // down): the nearest one whose centre lies that way, a sideways offset counting double;
  // `from` itself when none does.
  static int Step(const std::vector<Rect>& boxes, int from, Direction direction);
};

}  // namespace engine
