/*
 * Keeps a clamped scroll position and places the thumb's widget on the track to match. SetValue
 * moves the thumb before it runs the handlers, so they find both value and thumb up to date.
 */
#include "engine/ui/UIScrollBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"
#include "engine/ui/UIWidget.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIScrollBar);

void UIScrollBar::SetValue(float value) {
  value = Mathf::Clamp01(value);
  // An unchanged value stops here, so a handler that sets the same value again does not recurse.
  if (value == value_) return;
  value_ = value;
  PlaceThumb();
  for (const HandlerBinding& call : onChange) call.Invoke();
}

void UIScrollBar::Reflect(Reflector& r) {
  r.Field("value", value_);
  r.Field("barSize", barSize);
  r.Field("thumb", thumb);
  r.Field("onChange", onChange);
}

void UIScrollBar::Start() {
  PlaceThumb();
}

void UIScrollBar::PlaceThumb() {
  auto* track = gameObject().GetComponent<UIWidget>();
  auto* knob = thumb ? thumb->GetComponent<UIWidget>() : nullptr;
  if (!track || !knob) return;
  // On a 200-unit track with barSize 0.25 the thumb is 50 high and travels 150: its local y runs
  // from 75 at value 0 to -75 at value 1.
  knob->height = track->height * Mathf::Clamp01(barSize);
  const float travel = track->height - knob->height;
  Vector3 at = thumb->transform().localPosition();
  at.y = travel / 2 - value_ * travel;
  thumb->transform().SetLocalPosition(at);
}

}  // namespace engine
