#include "engine/ui/UIScrollBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIScrollBar);

void UIScrollBar::SetValue(float value) {
  value = Mathf::Clamp01(value);
  if (value == value_) return;
  value_ = value;
  for (const HandlerBinding& call : onChange) call.Invoke();
}

void UIScrollBar::Reflect(Reflector& r) {
  r.Field("value", value_);
  r.Field("barSize", barSize);
  r.Field("onChange", onChange);
}

}  // namespace engine
