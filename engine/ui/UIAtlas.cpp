/*
 * Loads a sprite atlas from a JSON list and a PNG of the same base name, and looks its sprites up
 * by name. Loading converts each top-left pixel rectangle into bottom-left texture coordinates and
 * checks its nine-slice border. A missing file, a malformed list or a missing texture gives null,
 * while a bad border or scale is logged and replaced by a harmless default.
 */
#include "engine/ui/UIAtlas.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

// The map's transparent comparator allows the lookup without building a std::string. The pointer
// leads into the map and lives no longer than the atlas.
const UIAtlas::Sprite* UIAtlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<UIAtlas> UIAtlas::LoadResource(const std::string& fullPath) {
  std::ifstream in(fullPath + ".json");
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error yields a discarded value, which the next check
  // catches.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.contains("sprites") || !json["sprites"].is_object()) {
    Log::Error("sprite atlas '" + fullPath + ".json' is not a sprite list");
    return nullptr;
  }
  auto atlas = std::make_shared<UIAtlas>();
  atlas->texture = Texture2D::LoadResource(fullPath + ".png");
  if (!atlas->texture) return nullptr;
  // Clamping keeps filtering at the picture's rim from blending in texels of the opposite side.
  atlas->texture->wrapMode = TextureWrapMode::Clamp;
  atlas->pixelsPerUnit = json.value("pixelsPerUnit", 1.0f);
  if (!(atlas->pixelsPerUnit > 0)) {
    Log::Error("sprite atlas '" + fullPath + ".json': pixelsPerUnit must be above 0");
    atlas->pixelsPerUnit = 1;
  }
  const float tw = static_cast<float>(atlas->texture->width());
  const float th = static_cast<float>(atlas->texture->height());
  for (const auto& [name, entry] : json["sprites"].items()) {
    Sprite sprite;
    sprite.pixels = {entry.value("x", 0.0f), entry.value("y", 0.0f), entry.value("w", 0.0f),
                     entry.value("h", 0.0f)};
    // The y axis flips here, so uv.y comes from the sprite's lower edge. In a 256 x 128 texture, a
    // 64 x 32 sprite at (0, 0) gets uv (0, 0.75, 0.25, 0.25).
    sprite.uv = {sprite.pixels.x / tw, 1 - sprite.pixels.yMax() / th, sprite.pixels.width / tw,
                 sprite.pixels.height / th};
    sprite.texel = {1 / tw, 1 / th};
    if (const auto border = entry.find("border"); border != entry.end()) {
      const bool valid = border->is_array() && border->size() == 4 &&
                         std::all_of(border->begin(), border->end(), [](const auto& v) {
                           return v.is_number() && v.template get<float>() >= 0;
                         });
      // Reads the array only once it is known to hold four numbers; otherwise each side is 0.
      auto side = [&](size_t i) { return valid ? (*border)[i].get<float>() : 0.0f; };
      const UIAtlas::Border b{side(0), side(1), side(2), side(3)};
      // Opposite sides may meet but not overlap: on a sprite 64 px wide, 40 + 30 is refused and 32
      // + 32 is accepted.
      if (!valid || b.left + b.right > sprite.pixels.width ||
          b.top + b.bottom > sprite.pixels.height) {
        Log::Error("sprite atlas '" + fullPath + ".json': sprite '" + name +
                   "' has a border that is not four sizes within the sprite; drawn unsliced");
      } else {
        sprite.border = b;
      }
    }
    atlas->sprites_[name] = sprite;
  }
  return atlas;
}

}  // namespace engine
