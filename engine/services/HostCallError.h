#pragma once

#include <stdexcept>

namespace engine {

// A call to the host activity failed: unknown class, field or method, arguments that do not fit,
// or a failure inside the host. The game lets it end the calling handler; nothing is retried.
class HostCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
