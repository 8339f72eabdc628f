#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"

namespace engine {

class Transform;
class UIButton;
class UIDrawList;

// The top of a UI tree. Its children are laid out in UI units of the reference resolution,
// origin at the screen's centre, y up; the whole layout is scaled to fit the window. It also
// routes the pointer to the buttons below it that the input's owner reaches: a button acts on
// the release of a press that began on it and did not become a drag.
class UIRoot : public Behaviour {
  TAXI_COMPONENT(UIRoot)

 public:
  Vector2 referenceResolution = {1280, 720};  // UI units
  // Roots with a higher order draw over lower ones and take the pointer first (equal orders:
  // the later to go live is on top). Read when the root goes live.
  int sortingOrder = 0;

  // Screen px per UI unit.
  float pixelsPerUnit() const;
  // Maps the local units of `t` (a transform below the root) to screen px, y down.
  Matrix4x4 LocalToScreen(const Transform& t) const;
  // Screen px (y down) to the root's UI units (y up).
  Vector2 ScreenToUI(Vector2 screen) const;

  // The widgets below the root, live ones only, in drawing order.
  void BuildDrawList(UIDrawList& list);
  // The topmost live button with an enabled hit area under a screen point that the owner of
  // the frame's input reaches; null if none.
  UIButton* ButtonAt(Vector2 screen);

  // Live roots from the bottom one to the top one.
  static const std::vector<UIRoot*>& all();

  void Reflect(Reflector& r) override;
  void Update() override;
  // Walks the gamepad's and the keyboard's focus, once a frame whichever root runs first.
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Forget();

  UIButton* pressed_ = nullptr;
};

}  // namespace engine
