#pragma once

#include <string>
#include <variant>
#include <vector>

namespace engine {

// A value passed to or returned from the host activity; monostate is "none" (a void method).
using HostValue = std::variant<std::monostate, bool, int, std::string>;

// The app's native host activity, reached by method name (on Android through JNI, on the
// desktop in-process). Call throws HostCallError for an unknown method or arguments that do not
// fit it.
class HostActivity {
 public:
  virtual ~HostActivity() = default;
  virtual HostValue Call(const std::string& method, const std::vector<HostValue>& args) = 0;
};

}  // namespace engine
