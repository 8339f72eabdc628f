/*
 * Each line passed to the logger fans out from Write to stderr, then the log file, then the
 * listeners. The three level helpers only choose the level. All settings live in one shared state
 * object, so a change of file, quiet flag or listeners affects every later call.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>

namespace engine {
namespace {

struct LogState {
  int file = -1;
  long linesLost = 0;  // while the disk was full
  bool quiet = false;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};

// Built on first use, so logging also works from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

// One whole line or nothing: a write the disk cut short is taken back, so the file never ends
// mid-line and the next line starts clean once there is space again.
bool AppendLine(int file, const std::string& line) {
  const off_t end = lseek(file, 0, SEEK_END);
  std::size_t written = 0;
  while (written < line.size()) {
    ssize_t n = write(file, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Nothing to take back if no byte went out, and no known length to return to if lseek
      // failed.
      if (written > 0 && end >= 0) (void)!ftruncate(file, end);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Formatted(LogLevel level, std::string_view line) {
  return "[" + std::string(ToString(level)) + "] " + std::string(line) + "\n";
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Info(std::string_view line) {
  Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
  Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
  Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
  LogState& state = State();
  if (!state.quiet) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(line.size()),
                 line.data());
  }
  if (state.file >= 0) {
    // The loss notice must go in before the new line to mark where the gap is. With 3 lines lost,
    // a failed notice skips the new line too and makes it 4; a successful one resets the count to
    // 0.
    if (state.linesLost > 0 &&
        AppendLine(state.file, Formatted(LogLevel::Warning,
                                         std::to_string(state.linesLost) +
                                             " log lines were lost while the disk was full"))) {
      state.linesLost = 0;
    }
    if (state.linesLost > 0 || !AppendLine(state.file, Formatted(level, line))) ++state.linesLost;
  }
  // Copy so that a listener may remove itself.
  auto listeners = state.listeners;
  for (auto& [id, listener] : listeners) listener(level, line);
}

void Log::SetFile(const std::string& path) {
  LogState& state = State();
  if (state.file >= 0) close(state.file);
  state.file = -1;
  state.linesLost = 0;
  if (!path.empty())
    state.file = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

void Log::SetQuiet(bool quiet) {
  State().quiet = quiet;
}

int Log::AddListener(Listener listener) {
  LogState& state = State();
  // Ids are never reused, so a stale id cannot remove a newer listener.
  int id = state.nextId++;
  state.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  State().listeners.erase(id);
}

}  // namespace engine
