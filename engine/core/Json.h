#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// Deepest nesting of arrays and objects a data file may have. The game's own files nest about
// 15 levels; the bound keeps every recursive walk over a parsed tree far from the stack's end.
constexpr int kMaxJsonDepth = 1000;

// Parses JSON text (with // and /* */ comments when `allowComments`). On failure returns nothing
// and sets `problem` to what went wrong with its line and column, e.g. "syntax error at line 3,
// column 7: unexpected end of input". The problem never quotes the text: a settings file may
// hold a password.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, bool allowComments,
                                            std::string& problem);

// Parses JSON text; a syntax error, a number out of range or nesting deeper than kMaxJsonDepth
// throws SceneLoadError naming `file`, the line and column.
nlohmann::json ParseJsonFile(const std::string& text, const std::string& file);

}  // namespace engine
