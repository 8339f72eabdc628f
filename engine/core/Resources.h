#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"

namespace engine {

// Files of the game below the assets folder, loaded by relative path ("Texture/car_1").
// A path that is absolute or climbs out of the folder is refused.
class Resources {
 public:
  static void SetRoot(std::string assetsDirectory);
  static const std::string& root();

  // The full path for `relative`, or nothing (with a log line) when it would leave assets/.
  static std::optional<std::string> Resolve(std::string_view relative);
  // The first of `full`, `full + ext...` that exists as a file.
  static std::optional<std::string> FindFile(const std::string& full,
                                             std::initializer_list<std::string_view> extensions);
  static std::optional<std::string> ReadText(std::string_view relative);

  // Loads (once) and caches an asset; null with a log line naming it when it cannot be loaded.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& relative) {
    auto key = std::make_pair(std::type_index(typeid(T)), relative);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end())
      return std::static_pointer_cast<T>(it->second);
    std::optional<std::string> full = Resolve(relative);
    if (!full) return nullptr;
    std::shared_ptr<T> asset = T::LoadResource(*full);
    if (!asset) {
      Log::Error("missing " + std::string(T::ResourceKind()) + " '" + relative + "'");
      return nullptr;
    }
    asset->resourcePath = relative;
    cache[key] = asset;
    return asset;
  }
  static void ClearCache() { Cache().clear(); }

 private:
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Cache();
};

}  // namespace engine
