#pragma once

#include <memory>
#include <string>

#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIWidget.h"

namespace engine {

enum class FillDirection { Horizontal, Vertical };

// A picture from a sprite atlas, chosen by name, optionally shown only in part (`fillAmount`,
// for bars such as the speedometer). Without an atlas of its own it uses "sprites/ui".
class UISprite : public UIWidget {
  TAXI_COMPONENT(UISprite)

 public:
  static constexpr const char* kDefaultAtlas = "sprites/ui";

  FillDirection fillDirection = FillDirection::Horizontal;
  bool invertFill = false;  // fill from the right (or top) instead

  const std::string& spriteName() const { return spriteName_; }
  void SetSpriteName(std::string name);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // kept within 0..1
  const std::shared_ptr<UIAtlas>& atlas() const { return atlas_; }
  void SetAtlas(std::shared_ptr<UIAtlas> atlas);
  // The sprite as found in the atlas; null (with one log line naming it) when missing.
  const UIAtlas::Sprite* sprite();
  // Sets the size to the sprite's size in the atlas, in UI units.
  void MakePixelPerfect();

  void Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) override;
  void Reflect(Reflector& r) override;

 private:
  UIAtlas* ActiveAtlas();
  // The nine slices of a bordered sprite over the whole widget.
  void FillSliced(UIDrawList& list, const Matrix4x4& toScreen, const UIAtlas::Sprite& s,
                  Color tint);

  std::string spriteName_;
  float fillAmount_ = 1;
  std::shared_ptr<UIAtlas> atlas_;
  bool reported_ = false;  // the missing sprite or atlas was logged
};

}  // namespace engine
