#include "engine/ui/UIAtlas.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

const UIAtlas::Sprite* UIAtlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<UIAtlas> UIAtlas::LoadResource(const std::string& fullPath) {
  std::ifstream in(fullPath + ".json");
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.contains("sprites") || !json["sprites"].is_object()) {
    Log::Error("sprite atlas '" + fullPath + ".json' is not a sprite list");
    return nullptr;
  }
  auto atlas = std::make_shared<UIAtlas>();
  atlas->texture = Texture2D::LoadResource(fullPath + ".png");
  if (!atlas->texture) return nullptr;
  atlas->texture->wrapMode = TextureWrapMode::Clamp;
  const float tw = static_cast<float>(atlas->texture->width());
  const float th = static_cast<float>(atlas->texture->height());
  for (const auto& [name, entry] : json["sprites"].items()) {
    Sprite sprite;
    sprite.pixels = {entry.value("x", 0.0f), entry.value("y", 0.0f), entry.value("w", 0.0f),
                     entry.value("h", 0.0f)};
    sprite.uv = {sprite.pixels.x / tw, 1 - sprite.pixels.yMax() / th, sprite.pixels.width / tw,
                 sprite.pixels.height / th};
    atlas->sprites_[name] = sprite;
  }
  return atlas;
}

}  // namespace engine
