/*
 * Draws a named atlas sprite as a single quad cut down to the fill amount, or as up to nine quads
 * when it has borders and is completely filled. Fill looks the sprite up again on each call
 * through sprite(), which searches the widget's own atlas or else the shared default one. A failed
 * lookup is logged once and then stays quiet until the name or the atlas is set anew.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"
#include "engine/core/Resources.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UISprite);

void UISprite::SetSpriteName(std::string name) {
  // Only a different name re-arms the log, so code that sets the same missing name every frame
  // does not flood it.
  if (name != spriteName_) reported_ = false;
  spriteName_ = std::move(name);
}

void UISprite::SetFillAmount(float amount) {
  fillAmount_ = Mathf::Clamp01(amount);
}

void UISprite::SetAtlas(std::shared_ptr<UIAtlas> atlas) {
  atlas_ = std::move(atlas);
  reported_ = false;
}

// The result can be null. The drawing and sizing code uses it unchecked only after sprite() has
// returned something, which proves that there is an atlas.
UIAtlas* UISprite::ActiveAtlas() {
  if (atlas_) return atlas_.get();
  // The shared atlas is looked up once a run; a missing one is reported once, not every frame.
  static std::shared_ptr<UIAtlas> shared = Resources::Load<UIAtlas>(kDefaultAtlas);
  return shared.get();
}

const UIAtlas::Sprite* UISprite::sprite() {
  if (spriteName_.empty()) return nullptr;
  UIAtlas* atlas = ActiveAtlas();
  const UIAtlas::Sprite* found = atlas ? atlas->Find(spriteName_) : nullptr;
  if (!found && !reported_) {
    std::string atlasName = atlas ? atlas->resourcePath : std::string(kDefaultAtlas);
    Log::Error("missing sprite '" + spriteName_ + "' in atlas '" + atlasName + "' on '" +
               gameObject().path() + "'");
    reported_ = true;
  }
  return found;
}

void UISprite::MakePixelPerfect() {
  if (const UIAtlas::Sprite* s = sprite()) {
    // A sprite 64 px wide at 2 pixels per unit becomes 32 units wide. A missing sprite leaves the
    // size as it was.
    width = s->pixels.width / ActiveAtlas()->pixelsPerUnit;
    height = s->pixels.height / ActiveAtlas()->pixelsPerUnit;
  }
}

void UISprite::Fill(UIDrawList& list, const Matrix4x4& toScreen, float) {
  const UIAtlas::Sprite* s = sprite();
  float alpha = finalAlpha();
  if (!s || fillAmount_ <= 0 || alpha <= 0) return;
  Color tint = color;
  tint.a = alpha;
  // A partly filled sprite takes the plain path below even if it has borders, which then stretch
  // with the rest of the picture.
  if (s->sliced() && fillAmount_ >= 1) {
    FillSliced(list, toScreen, *s, tint);
    return;
  }
  Rect local = localRect();
  Rect uv = s->SampledUv();
  if (fillDirection == FillDirection::Horizontal) {
    // Rectangle and uv lose the same share, so the picture is cropped and not squeezed: 200 units
    // at a fill of 0.25 lose 150 and keep 50. invertFill also moves the start by the cut, which
    // keeps the right end.
    float cut = local.width * (1 - fillAmount_), uvCut = uv.width * (1 - fillAmount_);
    if (invertFill) {
      local.x += cut;
      uv.x += uvCut;
    }
    local.width -= cut;
    uv.width -= uvCut;
  } else {
    // Local y runs up, so the bottom part stays unless invertFill moves the start.
    float cut = local.height * (1 - fillAmount_), uvCut = uv.height * (1 - fillAmount_);
    if (invertFill) {
      local.y += cut;
      uv.y += uvCut;
    }
    local.height -= cut;
    uv.height -= uvCut;
  }
  AddLocalQuad(list, toScreen, local, uv, tint, ActiveAtlas()->texture);
}

void UISprite::FillSliced(UIDrawList& list, const Matrix4x4& toScreen, const UIAtlas::Sprite& s,
                          Color tint) {
  const Rect local = localRect();
  const float unitsPerPixel = 1 / ActiveAtlas()->pixelsPerUnit;
  // A widget smaller than its two corners shrinks them alike rather than folding them over.
  const float shrinkX = std::min(
      1.0f, local.width / std::max((s.border.left + s.border.right) * unitsPerPixel, 1e-6f));
  // Borders of 10 px each at 1 pixel per unit in a widget 10 high get a factor of 0.5, so 5 units
  // each. The tiny floor avoids a division by zero when there are no borders.
  const float shrinkY = std::min(
      1.0f, local.height / std::max((s.border.top + s.border.bottom) * unitsPerPixel, 1e-6f));
  const float xs[4] = {local.x, local.x + s.border.left * unitsPerPixel * shrinkX,
                       local.xMax() - s.border.right * unitsPerPixel * shrinkX, local.xMax()};
  // Rows count from the bottom, here and in vs, so the bottom border comes before the top one in
  // both.
  const float ys[4] = {local.y, local.y + s.border.bottom * unitsPerPixel * shrinkY,
                       local.yMax() - s.border.top * unitsPerPixel * shrinkY, local.yMax()};
  // The inner cuts lie on the cell's texels; the outer edges are those of the sampled area.
  const Rect sampled = s.SampledUv();
  const float us[4] = {sampled.x, s.uv.x + s.border.left * s.texel.x,
                       s.uv.xMax() - s.border.right * s.texel.x, sampled.xMax()};
  const float vs[4] = {sampled.y, s.uv.y + s.border.bottom * s.texel.y,
                       s.uv.yMax() - s.border.top * s.texel.y, sampled.yMax()};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Rect part{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      // A missing border, or corners that use up the whole widget, leave rows or columns without
      // area.
      if (part.width <= 0 || part.height <= 0) continue;
      const Rect uv{us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
      AddLocalQuad(list, toScreen, part, uv, tint, ActiveAtlas()->texture);
    }
  }
}

void UISprite::Reflect(Reflector& r) {
  UIWidget::Reflect(r);
  r.Field("atlas", atlas_);
  r.Field("spriteName", spriteName_);
  r.Field("fillAmount", fillAmount_);
  r.Field("fillDirection", fillDirection);
  r.Field("invertFill", invertFill);
}

}  // namespace engine
