/*
 * Sends each line through Write to stderr, an optional file and the listeners, in that order. The
 * settings and listeners live in one state shared by the whole process.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::ofstream file;
  bool quiet = false;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};

// Built on first use, so logging also works while other static objects are being constructed.
LogState& State() {
  static LogState state;
  return state;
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
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(line.size()),
                 line.data());
  }
  if (state.file.is_open()) {
    state.file << '[' << ToString(level) << "] " << line << '\n';
    // Flushing each line keeps it out of the stream's buffer if the process dies next.
    state.file.flush();
  }
  // Copy so that a listener may remove itself.
  auto listeners = state.listeners;
  // A listener removed during this loop may still get the current line; one added starts with the
  // next.
  for (auto& [id, listener] : listeners) listener(level, line);
}

void Log::SetFile(const std::string& path) {
  LogState& state = State();
  // An ofstream that is already open cannot open another path.
  state.file.close();
  if (!path.empty()) state.file.open(path, std::ios::app);
}

void Log::SetQuiet(bool quiet) {
  State().quiet = quiet;
}

int Log::AddListener(Listener listener) {
  LogState& state = State();
  int id = state.nextId++;
  state.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  State().listeners.erase(id);
}

}  // namespace engine
