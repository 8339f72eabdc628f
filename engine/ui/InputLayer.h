#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class GameObject;

// One layer that can own the player's keys, pointer and back key: the screen itself, or a
// prompt, dialog, ad card or panel shown over it. Shown layers stack by their order (as their
// UI draws: a higher order lies on top), equal orders in the order they were shown; each frame
// the topmost one owns all input and the layers below read nothing. A change of owner made
// while a frame runs takes effect with the next frame, so the key that opens or closes a
// prompt never also works the layer it uncovers. A focused text field takes the typing keys
// (printable keys, Return, Backspace) from the layer it lies in; a focus shown by the
// FocusNavigator takes the keys that press it.
class InputLayer {
 public:
  // Above every UI root: the ad cards and the store's dialog.
  static constexpr int kOverEverything = 1 << 30;

  // `area`: the object whose buttons take the pointer while the layer owns it; none for a
  // layer that draws its own buttons.
  explicit InputLayer(const GameObject* area = nullptr, int order = 0)
      : area_(area), order_(order) {}
  ~InputLayer();
  InputLayer(const InputLayer&) = delete;
  InputLayer& operator=(const InputLayer&) = delete;

  // Puts the layer on top of every shown one; a shown layer keeps its place.
  void Show();
  void Hide();
  bool shown() const;
  void SetArea(const GameObject* area) { area_ = area; }
  const GameObject* area() const { return area_; }
  // Takes effect the next time the layer is shown.
  void SetOrder(int order) { order_ = order; }

  // This frame's input belongs to this layer.
  bool ownsInput() const;

  // Input as the layer receives it: nothing unless it owns this frame's input.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  // One of `names` went down this frame.
  bool AnyKeyDown(const std::vector<std::string>& names) const;
  // The back key, or the gamepad's B unless the layer is the screen's while it drives.
  bool backPressed() const;
  // Return or the gamepad's A went down this frame.
  bool confirmPressed() const;
  bool pointerDown() const;
  bool pointerUp() const;
  bool pointerHeld() const;
  // Input's pixels, from the bottom left.
  Vector2 pointerPosition() const;

  // The layer every screen reads as: it owns the input while no other layer is shown.
  static const InputLayer& screen();
  // This frame's owner.
  static const InputLayer& owner();
  // Whether the owner's pointer reaches an object: it lies in the owner's area (anywhere on
  // the screen's layer).
  static bool Reaches(const GameObject& object);
  // Whether this frame's owner is the screen's layer or a layer inside `root`'s UI.
  static bool OwnerWithin(const GameObject& root);
  // Whether this frame's owner has read `key` so far this frame: a shortcut of its own.
  static bool ReadThisFrame(std::string_view key);
  // While the screen's layer drives (a vehicle under the player's hands), its gamepad B is a
  // driving button, not back, and no focus walks over its buttons.
  static void SetScreenDrives(bool drives);
  static bool screenDrives();
  // Keys a focused text field takes for itself.
  static bool IsTypingKey(std::string_view name);
  // Hides every layer; tests start from here.
  static void Reset();

 private:
  struct ScreenTag {};
  explicit InputLayer(ScreenTag) : isScreen_(true) {}
  bool Receives(std::string_view key) const;

  const GameObject* area_ = nullptr;
  int order_ = 0;
  bool isScreen_ = false;
};

}  // namespace engine
