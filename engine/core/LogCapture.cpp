/*
 * Stores a copy of each line from construction to destruction; the listener captures this, so the
 * object must stay at one address.
 */
#include "engine/core/LogCapture.h"

namespace engine {

LogCapture::LogCapture()
    : id_(Log::AddListener(
          [this](LogLevel, std::string_view line) { lines_.emplace_back(line); })) {}

LogCapture::~LogCapture() {
  Log::RemoveListener(id_);
}

bool LogCapture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
  int count = 0;
  for (const std::string& line : lines_) {
    // A line counts once, however often it contains the text.
    if (line.find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace engine
