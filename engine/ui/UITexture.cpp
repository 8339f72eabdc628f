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
  AddLocalQuad(list, toScreen, localRect(), uvRect, tint, mainTexture);
}

void UITexture::Reflect(Reflector& r) {
  UIWidget::Reflect(r);
  r.Field("texture", mainTexture);
}

}  // namespace engine
