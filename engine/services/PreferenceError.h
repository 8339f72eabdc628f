#pragma once

#include <stdexcept>

namespace engine {

// Thrown by a preference setter when the value cannot be stored (too long, not representable,
// or no store is set). Game code catches it where a failed save must not end the handler.
class PreferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
