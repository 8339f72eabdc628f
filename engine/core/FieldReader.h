#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Reflector.h"

namespace engine {

// Sets reflected fields from a JSON object of scene data. References to objects are resolved
// later (all of a scene's objects must exist first), through `deferred`.
class FieldReader : public Reflector {
 public:
  FieldReader(const nlohmann::json& values, GameObject& holder, std::string file,
              std::string typeName, std::vector<std::function<void()>>& deferred);

  // Faults in these fields are reported in `file` instead: a scene's values laid over a
  // template's component.
  void AttributeFields(const std::set<std::string>& fields, const std::string& file);

  // Throws SceneLoadError for a key that no field took (other than `ignored`).
  void CheckAllUsed(const std::set<std::string>& ignored) const;

  // Finds the object a path in scene data names: "./a/b" and "../a" relative to `holder`,
  // anything else from the scene's roots.
  static GameObject* ResolvePath(GameObject& holder, const std::string& path);

 protected:
  void OnField(std::string_view name, FieldRef field) override;

 private:
  // Where a value comes from, for messages; deferred resolutions keep a copy, since they run
  // after the reader is gone.
  struct Site {
    GameObject* holder;
    std::string file;
    std::string typeName;
    std::set<std::string> attributedFields;
    std::string attributedFile;
    const std::string& FileOf(std::string_view field) const;
    [[noreturn]] void Fail(std::string_view field, const std::string& message) const;
    GameObject* ObjectAt(const std::string& field, const nlohmann::json& value) const;
  };

  void Read(std::string_view name, const nlohmann::json& value, FieldRef& field);

  const nlohmann::json& values_;
  Site site_;
  std::vector<std::function<void()>>& deferred_;
  std::set<std::string> used_;
};

}  // namespace engine
