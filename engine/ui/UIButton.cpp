/*
 * Passes press, release and click on to lists of handler bindings, as long as the button is active
 * and its hit area is on. The hit test works in the button's local coordinates.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflector.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UIWidget.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIButton);

void UIButton::SetHitAreaEnabled(bool enabled) {
  hitAreaEnabled_ = enabled;
  // Release does nothing while the area is off, so a held press would otherwise stay set.
  if (!enabled) pressed_ = false;
}

bool UIButton::CanReceive() const {
  return hitAreaEnabled_ && isActiveAndEnabled();
}

bool UIButton::Press() {
  if (!CanReceive()) return false;
  pressed_ = true;
  Run(onPress);
  return true;
}

bool UIButton::Release() {
  if (!CanReceive()) return false;
  pressed_ = false;
  Run(onRelease);
  return true;
}

// Does not look at pressed_, so a click needs no Press before it.
bool UIButton::Click() {
  if (!CanReceive()) return false;
  Run(onClick);
  return true;
}

void UIButton::Run(const std::vector<HandlerBinding>& bindings) {
  // A handler may change the list (a screen rebinding its buttons), so walk a copy.
  std::vector<HandlerBinding> calls = bindings;
  for (HandlerBinding& call : calls) {
    // Filled in on the copy only; the stored binding keeps its empty argument. A handler that
    // fails is logged and the rest still run.
    if (!call.argument) call.argument = &gameObject();
    if (!call.Invoke()) {
      Log::Warning("button '" + gameObject().path() + "': no handler '" + call.method + "' on '" +
                   (call.target ? call.target->path() : std::string("(none)")) + "'");
    }
  }
}

Rect UIButton::hitRect() const {
  // Centred on the origin: 80 x 40 covers x -40 to 40 and y -20 to 20. Unless both sides are
  // positive the widget's rectangle serves, and without a widget the empty one hits nothing.
  if (hitSize.x > 0 && hitSize.y > 0) {
    return {-hitSize.x / 2, -hitSize.y / 2, hitSize.x, hitSize.y};
  }
  if (UIWidget* widget = gameObject().GetComponent<UIWidget>()) return widget->localRect();
  return {};
}

bool UIButton::Hits(Vector2 local) const {
  if (!hitRect().Contains(local)) return false;
  // The radius only trims the rectangle: with radius 30, the point (25, 25) misses, as 1250 is
  // over 900.
  return hitRadius <= 0 || local.sqrMagnitude() <= hitRadius * hitRadius;
}

int UIButton::depth() const {
  UIWidget* widget = gameObject().GetComponent<UIWidget>();
  return widget ? widget->depth : 0;
}

void UIButton::Reflect(Reflector& r) {
  r.Field("onPress", onPress);
  r.Field("onRelease", onRelease);
  r.Field("onClick", onClick);
  r.Field("hitSize", hitSize);
  r.Field("hitRadius", hitRadius);
  r.Field("hitAreaEnabled", hitAreaEnabled_);
}

void UIButton::OnDisable() {
  pressed_ = false;
  FocusNavigator::Forget(*this);
}

void UIButton::OnDestroy() {
  FocusNavigator::Forget(*this);
}

}  // namespace engine
