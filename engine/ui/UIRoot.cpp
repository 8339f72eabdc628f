#include "engine/ui/UIRoot.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/render/Screen.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIWidget.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIRoot);

namespace {

std::vector<UIRoot*>& LiveRoots() {
  static std::vector<UIRoot*> roots;
  return roots;
}

}  // namespace

float UIRoot::pixelsPerUnit() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // The smaller ratio keeps the whole reference area visible: 1280 x 1080 against 1920 x 1080
  // gives min(0.667, 1) = 0.667.
  return std::min(Screen::width / referenceResolution.x, Screen::height / referenceResolution.y);
}

Matrix4x4 UIRoot::LocalToScreen(const Transform& t) const {
  float scale = pixelsPerUnit();
  Matrix4x4 toScreen = Matrix4x4::Translate({Screen::width / 2.0f, Screen::height / 2.0f, 0}) *
                       Matrix4x4::Scale({scale, -scale, 1});
  // Read from right to left: widget to world, world to this root, then scaled, flipped to y down
  // and centred. At scale 2 on a 1280 x 720 screen, root point (100, 50) lands at (840, 260).
  return toScreen * transform().worldToLocalMatrix() * t.localToWorldMatrix();
}

// Undoes the scale, flip and centring of LocalToScreen, giving a point in the root's own units:
// (840, 260) returns to (100, 50).
Vector2 UIRoot::ScreenToUI(Vector2 screen) const {
  float scale = pixelsPerUnit();
  return {(screen.x - Screen::width / 2.0f) / scale, (Screen::height / 2.0f - screen.y) / scale};
}

void UIRoot::BuildDrawList(UIDrawList& list) {
  std::vector<UIWidget*> widgets = gameObject().GetComponentsInChildren<UIWidget>();
  widgets.erase(std::remove_if(widgets.begin(), widgets.end(),
                               [](const UIWidget* w) { return !w->enabled(); }),
                widgets.end());
  // Hierarchy order breaks ties, so later siblings draw over earlier ones.
  std::stable_sort(widgets.begin(), widgets.end(),
                   [](const UIWidget* a, const UIWidget* b) { return a->depth < b->depth; });
  float scale = pixelsPerUnit();
  for (UIWidget* widget : widgets) widget->Fill(list, LocalToScreen(widget->transform()), scale);
  FocusNavigator::DrawFrame(*this, list);
}

UIButton* UIRoot::ButtonAt(Vector2 screen) {
  UIButton* best = nullptr;
  for (UIButton* button : gameObject().GetComponentsInChildren<UIButton>()) {
    if (!button->enabled() || !button->hitAreaEnabled()) continue;
    if (!InputLayer::Reaches(button->gameObject())) continue;
    Matrix4x4 toLocal = LocalToScreen(button->transform()).inverse();
    Vector3 local = toLocal.MultiplyPoint3x4(Vector3(screen));
    if (!button->Hits(Vector2(local))) continue;
    if (!best || button->depth() >= best->depth()) best = button;
  }
  return best;
}

const std::vector<UIRoot*>& UIRoot::all() {
  return LiveRoots();
}

void UIRoot::Reflect(Reflector& r) {
  r.Field("referenceResolution", referenceResolution);
  r.Field("sortingOrder", sortingOrder);
}

void UIRoot::Update() {
  const UIPointer& pointer = UIPointer::current();
  if (pointer.pressedThisFrame) {
    // Only the topmost root with a button under the pointer takes the press.
    UIRoot* taker = nullptr;
    const auto& roots = LiveRoots();
    for (auto it = roots.rbegin(); it != roots.rend() && !taker; ++it) {
      if ((*it)->ButtonAt(pointer.position)) taker = *it;
    }
    pressed_ = taker == this ? ButtonAt(pointer.position) : nullptr;
    if (pressed_) pressed_->Press();
    // A press selects the text field it lands on and takes the selection from any other.
    UIInput* field = pressed_ ? pressed_->gameObject().GetComponent<UIInput>() : nullptr;
    if (field) {
      field->Select();
    } else if (taker == this || taker == nullptr) {
      if (UIInput* selected = UIInput::selection()) selected->Deselect();
    }
  }
  if (pointer.releasedThisFrame && pressed_) {
    // The pressed button may have been switched off or destroyed by its own handler.
    std::vector<UIButton*> live = gameObject().GetComponentsInChildren<UIButton>();
    UIButton* button = pressed_;
    pressed_ = nullptr;
    if (std::find(live.begin(), live.end(), button) == live.end()) return;
    button->Release();
    // A press that became a drag or a swipe is no click.
    if (ButtonAt(pointer.position) == button && !pointer.dragged()) button->Click();
  }
}

void UIRoot::LateUpdate() {
  // After every behaviour read its keys, so the focus walks only with the keys left free.
  FocusNavigator::Update();
}

void UIRoot::OnEnable() {
  // Removing itself first prevents a double entry.
  Forget();
  auto& roots = LiveRoots();
  auto above = std::find_if(roots.begin(), roots.end(),
                            [this](UIRoot* root) { return root->sortingOrder > sortingOrder; });
  // Goes before the first root with a higher order, so equal orders stay in the order of enabling:
  // a new 5 joins 0, 5, 10 just before the 10. The place is set only here, so a changed
  // sortingOrder counts from the next enabling.
  roots.insert(above, this);
}

void UIRoot::OnDisable() {
  pressed_ = nullptr;
  Forget();
}

void UIRoot::OnDestroy() {
  Forget();
}

void UIRoot::Forget() {
  auto& roots = LiveRoots();
  // Does nothing when the root is not listed, so OnDisable and OnDestroy may both call it.
  roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
}

}  // namespace engine
