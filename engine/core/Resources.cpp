/*
 * Keeps one process-wide assets folder and a cache of loaded assets, and maps relative paths to
 * files below that folder. Load and ReadText go through Resolve first, so a refused path is never
 * opened. Folder and cache are function-local statics, built on first use.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::string& RootPath() {
  static std::string root = [] {
    // Read once, on first use: later changes to TAXI_ASSETS have no effect, and an empty value
    // counts as unset.
    if (const char* env = std::getenv("TAXI_ASSETS"); env && *env) return std::string(env);
    return std::string(TAXI_SOURCE_DIR) + "/assets";
  }();
  return root;
}

}  // namespace

void Resources::SetRoot(std::string assetsDirectory) {
  RootPath() = std::move(assetsDirectory);
  // Cache keys hold relative paths, so entries from the old folder would otherwise answer for the
  // new one.
  ClearCache();
}

const std::string& Resources::root() {
  return RootPath();
}

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>>& Resources::Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  return cache;
}

std::optional<std::string> Resources::Resolve(std::string_view relative) {
  std::filesystem::path path(relative);
  bool refused = relative.empty() || path.is_absolute() ||
                 relative.find('\0') != std::string_view::npos ||
                 relative.find('\\') != std::string_view::npos;
  for (const auto& part : path) {
    // Whole parts are compared: "a..b" passes, while "a/../b" is refused although it would stay
    // inside.
    if (part == "..") refused = true;
  }
  if (refused) {
    Log::Error("resource path refused (it must stay below assets/): '" + std::string(relative) +
               "'");
    return std::nullopt;
  }
  return (std::filesystem::path(root()) / path).string();
}

std::optional<std::string> Resources::FindFile(const std::string& full,
                                               std::initializer_list<std::string_view> extensions) {
  std::error_code error;
  if (std::filesystem::is_regular_file(full, error)) return full;
  for (std::string_view ext : extensions) {
    // Extensions are appended as given, so each must bring its own dot: "car_1" with ".png" tries
    // "car_1.png".
    std::string candidate = full + std::string(ext);
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view relative) {
  std::optional<std::string> full = Resolve(relative);
  if (!full) return std::nullopt;
  std::ifstream in(*full, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace engine
