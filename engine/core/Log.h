#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Diagnostic lines for developers: written to stderr and, once a file is set, to the log file.
// Never pass a secret to it.
class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Appends every later line to `path` as well; an empty path stops writing to a file.
  static void SetFile(const std::string& path);
  // Silences stderr (the file and listeners still get every line); tests use it.
  static void SetQuiet(bool quiet);

  // Listeners see every line; returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

const char* ToString(LogLevel level);

}  // namespace engine
