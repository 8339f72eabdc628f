#include "engine/core/Json.h"

#include "engine/core/SceneLoadError.h"

namespace engine {
namespace {

// The 1-based line and column of a byte offset.
std::string Position(const std::string& text, std::size_t offset) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first bracket that opens level kMaxJsonDepth + 1, or npos. Strings and
// comments are skipped; the parser reports any other fault in the text.
std::size_t FindTooDeep(const std::string& text, bool allowComments) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

// The parser's message without its prefix and without the text it last read.
std::string Reason(const nlohmann::json::parse_error& error) {
  std::string what = error.what();
  std::size_t start = what.find(": ", what.find("parse error"));
  std::string reason = start == std::string::npos ? "invalid JSON" : what.substr(start + 2);
  std::size_t quoted = reason.find("; last read:");
  if (quoted != std::string::npos) reason.erase(quoted);
  return reason;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(const std::string& text, bool allowComments,
                                            std::string& problem) {
  if (std::size_t deep = FindTooDeep(text, allowComments); deep != std::string::npos) {
    problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
              Position(text, deep);
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text, nullptr, true, allowComments);
  } catch (const nlohmann::json::parse_error& error) {
    std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
    problem = "syntax error at " + Position(text, offset) + ": " + Reason(error);
  } catch (const nlohmann::json::exception&) {
    // The parser names no position for a number too large for a double (1e309).
    problem = "a number is out of range";
  }
  return std::nullopt;
}

nlohmann::json ParseJsonFile(const std::string& text, const std::string& file) {
  std::string problem;
  std::optional<nlohmann::json> parsed = ParseJsonText(text, false, problem);
  if (!parsed) throw SceneLoadError(file, "", problem);
  return std::move(*parsed);
}

}  // namespace engine
