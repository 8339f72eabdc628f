#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/HostActivity.h"
#include "engine/services/HostCallError.h"

namespace engine {

// The game's way to the host activity, shaped like the Android bridge: each call opens the class
// by name, reads its static field (the activity object), calls one method by name and releases
// both. Use from the main thread.
class HostBridge {
 public:
  // Makes `activity` the value of `className`'s static field `staticField`; nullptr removes it.
  static void Register(const std::string& className, const std::string& staticField,
                       std::shared_ptr<HostActivity> activity);
  static void Clear();
  // The activity registered under the class and field, or nullptr.
  static std::shared_ptr<HostActivity> Find(const std::string& className,
                                            const std::string& staticField);
  // Throws HostCallError naming the class, field and method when the class or field is unknown,
  // the method is unknown, the arguments do not fit or the host fails.
  static HostValue Call(const std::string& className, const std::string& staticField,
                        const std::string& method, const std::vector<HostValue>& args = {});
};

// "()", "(int, string)": the argument types, for error messages.
std::string DescribeHostArguments(const std::vector<HostValue>& args);

}  // namespace engine
