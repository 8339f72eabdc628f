#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Rect.h"

namespace engine {

// Many UI pictures in one texture: NAME.png with NAME.json listing each sprite's pixel
// rectangle, {"sprites": {"for_hire": {"x": 0, "y": 0, "w": 64, "h": 32}, ...}}, x and y from
// the image's top-left corner. A sprite with "border": [left, top, right, bottom] (px) is
// drawn in nine slices: its corners keep their size and only the edges and middle stretch, so
// rounded corners stay round at any widget size. "pixelsPerUnit" (default 1) says how many
// atlas px make one UI unit; an atlas drawn at 2 stays sharp on screens twice the reference.
class UIAtlas : public Asset {
 public:
  struct Border {
    float left = 0, top = 0, right = 0, bottom = 0;  // px
  };
  struct Sprite {
    Rect pixels;    // top-left origin
    Rect uv;        // the whole cell, bottom-left origin, as the texture is sampled
    Vector2 texel;  // uv size of one atlas px
    Border border;  // px kept unstretched at each side
    // The cell less half a texel at each side. Filtering at a sprite's edges then blends only
    // its own texels, never the clear space beside it, so stretched sprites keep their edges.
    Rect SampledUv() const {
      return {uv.x + texel.x / 2, uv.y + texel.y / 2, uv.width - texel.x, uv.height - texel.y};
    }
    bool sliced() const {
      return border.left > 0 || border.top > 0 || border.right > 0 || border.bottom > 0;
    }
  };

  std::shared_ptr<Texture2D> texture;
  float pixelsPerUnit = 1;  // atlas px per UI unit
  // Null when the atlas has no sprite of that name.
  const Sprite* Find(std::string_view name) const;
  const std::map<std::string, Sprite, std::less<>>& sprites() const { return sprites_; }

  static std::shared_ptr<UIAtlas> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "sprite atlas"; }

 private:
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine
