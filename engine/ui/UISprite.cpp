#include "engine/ui/UISprite.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"
#include "engine/core/Resources.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UISprite);

void UISprite::SetSpriteName(std::string name) {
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
    width = s->pixels.width;
    height = s->pixels.height;
  }
}

void UISprite::Fill(UIDrawList& list, const Matrix4x4& toScreen, float) {
  const UIAtlas::Sprite* s = sprite();
  float alpha = finalAlpha();
  if (!s || fillAmount_ <= 0 || alpha <= 0) return;
  Rect local = localRect();
  Rect uv = s->uv;
  if (fillDirection == FillDirection::Horizontal) {
    float cut = local.width * (1 - fillAmount_), uvCut = uv.width * (1 - fillAmount_);
    if (invertFill) {
      local.x += cut;
      uv.x += uvCut;
    }
    local.width -= cut;
    uv.width -= uvCut;
  } else {
    float cut = local.height * (1 - fillAmount_), uvCut = uv.height * (1 - fillAmount_);
    if (invertFill) {
      local.y += cut;
      uv.y += uvCut;
    }
    local.height -= cut;
    uv.height -= uvCut;
  }
  Color tint = color;
  tint.a = alpha;
  AddLocalQuad(list, toScreen, local, uv, tint, ActiveAtlas()->texture);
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
