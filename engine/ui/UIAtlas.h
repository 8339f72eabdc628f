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
// the image's top-left corner.
class UIAtlas : public Asset {
 public:
  struct Sprite {
    Rect pixels;  // top-left origin
    Rect uv;      // bottom-left origin, as the texture is sampled
  };

  std::shared_ptr<Texture2D> texture;
  // Null when the atlas has no sprite of that name.
  const Sprite* Find(std::string_view name) const;
  const std::map<std::string, Sprite, std::less<>>& sprites() const { return sprites_; }

  static std::shared_ptr<UIAtlas> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "sprite atlas"; }

 private:
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine
