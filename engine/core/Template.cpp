/*
 * Loads a template file as parsed JSON for SceneLoader to merge and build. Only syntax and the
 * outer object are checked here; keys and components are checked when an instance is built.
 */
#include "engine/core/Template.h"

#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoadError.h"

namespace engine {

using nlohmann::json;

std::shared_ptr<Template> Template::LoadResource(const std::string& fullPath) {
  std::optional<std::string> path = Resources::FindFile(fullPath, {".json"});
  // A missing file is not an exception here; null leaves the error to the caller, which knows who
  // asked.
  if (!path) return nullptr;
  // Cuts off the resource root and one separator: with root "/g/assets",
  // "/g/assets/templates/Taxi.json" becomes "assets/templates/Taxi.json".
  std::string file = "assets/" + path->substr(Resources::root().size() + 1);
  std::ifstream in(*path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json doc = ParseJsonFile(text, file);
  if (!doc.is_object()) throw SceneLoadError(file, "", "a template is one object {...}");
  auto result = std::make_shared<Template>();
  result->root = std::make_shared<const json>(std::move(doc));
  result->file = file;
  return result;
}

}  // namespace engine
