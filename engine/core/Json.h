#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Parses JSON text; a syntax error throws SceneLoadError naming `file`, the line and column.
nlohmann::json ParseJsonFile(const std::string& text, const std::string& file);

}  // namespace engine
