#include "engine/core/Json.h"

#include "engine/core/SceneLoadError.h"

namespace engine {

nlohmann::json ParseJsonFile(const std::string& text, const std::string& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    size_t offset = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw SceneLoadError(
        file, "",
        "syntax error at line " + std::to_string(line) + ", column " + std::to_string(column));
  }
}

}  // namespace engine
