/*
 * Holds the geometry and opacity that the widget kinds share: their Fill methods take the
 * rectangle from localRect and the opacity from finalAlpha, then hand both to AddLocalQuad, which
 * maps the corners to the screen.
 */
#include "engine/ui/UIWidget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/ui/UIPanel.h"

namespace engine {

// Walks up to the top of the tree at each call, so a panel's change shows at once. An own alpha of
// 0.8 below two panels at 0.5 gives 0.2.
float UIWidget::finalAlpha() const {
  float alpha = color.a;
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (UIPanel* panel = t->gameObject().GetComponent<UIPanel>()) alpha *= panel->alpha;
  }
  return alpha;
}

// A 100 x 40 widget with pivot (0.5, 0) spans x -50..50 and y 0..40.
Rect UIWidget::localRect() const {
  return {-pivot.x * width, -pivot.y * height, width, height};
}

void UIWidget::Reflect(Reflector& r) {
  r.Field("color", color);
  r.Field("depth", depth);
  r.Field("width", width);
  r.Field("height", height);
  r.Field("pivot", pivot);
}

void UIWidget::AddLocalQuad(UIDrawList& list, const Matrix4x4& toScreen, const Rect& local,
                            const Rect& uv, Color color,
                            const std::shared_ptr<Texture2D>& texture) {
  // The corners go round from bottom-left by way of top-left, and AddQuad receives them in that
  // order.
  const Vector3 corners[4] = {{local.x, local.y, 0},
                              {local.x, local.yMax(), 0},
                              {local.xMax(), local.yMax(), 0},
                              {local.xMax(), local.y, 0}};
  Vector2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = Vector2(toScreen.MultiplyPoint3x4(corners[i]));
  list.AddQuad(screen, uv, color, texture);
}

}  // namespace engine
