#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene or template file that cannot be loaded: bad syntax, an unknown component type,
// field or handler, a reference to a missing object. The message names the file, the object
// path and the name at fault.
class SceneLoadError : public std::runtime_error {
 public:
  SceneLoadError(const std::string& file, const std::string& objectPath, const std::string& message)
      : std::runtime_error(file + (objectPath.empty() ? "" : ": object '" + objectPath + "'") +
                           ": " + message) {}
};

}  // namespace engine
