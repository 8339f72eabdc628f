#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Collects the log lines written while it lives; tests use it to check messages.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // True when some line contains `text`.
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace engine
