#pragma once

#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// A whole texture (or a part of it, `uvRect`) as a UI rectangle: icons downloaded at run time,
// the cross-promotion tiles. Without a texture it draws nothing.
class UITexture : public UIWidget {
  TAXI_COMPONENT(UITexture)

 public:
  std::shared_ptr<Texture2D> mainTexture;
  Rect uvRect = {0, 0, 1, 1};
  // Draws the picture as large as fits the rectangle at its own aspect ratio, centred, instead
  // of stretched to the rectangle (downloaded icons come in any shape).
  bool keepAspect = false;

  // Where the picture is drawn, in local units (y up).
  Rect drawnRect() const;

  void Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) override;
  void Reflect(Reflector& r) override;
};

}  // namespace engine
