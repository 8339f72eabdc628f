/*
 * Draws the part of a texture chosen by uvRect as one tinted quad, over the whole widget or, with
 * keepAspect, over the centred rectangle that drawnRect works out.
 */
#include "engine/ui/UITexture.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UITexture);

void UITexture::Fill(UIDrawList& list, const Matrix4x4& toScreen, float) {
  float alpha = finalAlpha();
  if (!mainTexture || alpha <= 0) return;
  Color tint = color;
  tint.a = alpha;
  AddLocalQuad(list, toScreen, drawnRect(), uvRect, tint, mainTexture);
}

Rect UITexture::drawnRect() const {
  const Rect box = localRect();
  // A texture without a size has no aspect ratio and would lead to a division by zero below.
  if (!keepAspect || !mainTexture || mainTexture->width() <= 0 || mainTexture->height() <= 0) {
    return box;
  }
  // The shape counted is that of the visible part: a 200x100 texture with a uvRect 0.5 wide has
  // aspect 1, so a 300x100 box gets a 100x100 picture that starts 100 units in.
  const float aspect =
      (mainTexture->width() * uvRect.width) / (mainTexture->height() * uvRect.height);
  float w = box.width, h = box.height;
  if (w / h > aspect) {
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  return {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h};
}

void UITexture::Reflect(Reflector& r) {
  UIWidget::Reflect(r);
  r.Field("texture", mainTexture);
  r.Field("keepAspect", keepAspect);
}

}  // namespace engine
