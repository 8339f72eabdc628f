#pragma once

#include <stdexcept>

namespace engine {

// A settings file is missing, unreadable or not valid JSON; the message names the file (and the
// line and column of a syntax error).
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
