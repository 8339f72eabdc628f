/*
 * Reads and writes an object's alpha wherever it is kept: on its widget if it has one, otherwise
 * on its panel.
 */
#include "engine/ui/UIPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/ui/UIWidget.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIPanel);

void UIPanel::Reflect(Reflector& r) {
  r.Field("alpha", alpha);
}

float UIPanel::GetAlpha(GameObject& object) {
  if (UIWidget* widget = object.GetComponent<UIWidget>()) return widget->alpha();
  UIPanel* panel = object.GetComponent<UIPanel>();
  // Reading adds no panel; an object with neither component counts as opaque.
  return panel ? panel->alpha : 1.0f;
}

void UIPanel::SetAlpha(GameObject& object, float alpha) {
  if (UIWidget* widget = object.GetComponent<UIWidget>()) {
    widget->SetAlpha(alpha);
    // A panel on the same object stays untouched when a widget is there.
    return;
  }
  UIPanel* panel = object.GetComponent<UIPanel>();
  if (!panel) panel = object.AddComponent<UIPanel>();
  panel->alpha = alpha;
}

}  // namespace engine
