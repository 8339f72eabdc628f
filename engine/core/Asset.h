#pragma once

#include <string>

namespace engine {

// Base of every asset loaded through Resources (textures, clips, meshes, fonts...). A loadable
// asset type T also has `static std::shared_ptr<T> LoadResource(const std::string& fullPath)`
// and `static std::string_view ResourceKind()` (a word for messages, e.g. "texture").
struct Asset {
  virtual ~Asset() = default;
  std::string resourcePath;  // the path below assets/ it was loaded from
};

}  // namespace engine
