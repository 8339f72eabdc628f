#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

// Something the UI draws: a rectangle of `width` x `height` UI units around the object's
// position (the pivot says which point of it sits there), tinted by `color`. Widgets under a
// UIRoot draw in order of depth, the highest on top.
class UIWidget : public Component {
 public:
  Color color = Color::white();
  int depth = 0;
  float width = 100;             // UI units (px at the reference resolution)
  float height = 100;            // UI units
  Vector2 pivot = {0.5f, 0.5f};  // 0,0 bottom-left .. 1,1 top-right

  float alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }
  // Own alpha times that of every UIPanel on this object and above it.
  float finalAlpha() const;
  // The widget's rectangle in its own units, y up, around the object's origin.
  Rect localRect() const;

  // Adds the widget's quads; `toScreen` maps its local units to screen px, and
  // `pixelsPerUnit` says how large one unit is on screen (for crisp text).
  virtual void Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) = 0;

  void Reflect(Reflector& r) override;

 protected:
  // A local rectangle (y up) as a screen quad.
  static void AddLocalQuad(UIDrawList& list, const Matrix4x4& toScreen, const Rect& local,
                           const Rect& uv, Color color, const std::shared_ptr<Texture2D>& texture);
};

}  // namespace engine
