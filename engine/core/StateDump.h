#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class World;

// The state dump of a running game (for tests and tools): the scene, frame, time and random
// seed, every registered class-level field by name, and the sections engine systems add
// (bodies...).
class StateDump {
 public:
  using Section = std::function<void(const World&, nlohmann::json& dump)>;

  static void AddSection(Section section);
  static nlohmann::json Capture(const World& world);
  // False (with a log line) when the file cannot be written.
  static bool Write(const World& world, const std::string& path);
};

}  // namespace engine
