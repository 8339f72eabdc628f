#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"

namespace engine {

// A template object (assets/templates/NAME.json): one object node, with components and
// children, copied into the scene by Instantiate.
struct Template : Asset {
  std::shared_ptr<const nlohmann::json> root;
  std::string file;  // for messages

  // Throws SceneLoadError on a syntax error.
  static std::shared_ptr<Template> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "template"; }
};

}  // namespace engine
