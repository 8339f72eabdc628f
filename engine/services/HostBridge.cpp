/*
 * Routes calls by name to registered activity objects through one static two-level map, class name
 * first and static field second. Register and Clear change the map, while Find and Call look
 * entries up; Find reports a miss as nullptr, Call as a HostCallError. The map has no lock.
 */
#include "engine/services/HostBridge.h"

#include <map>
#include <utility>

namespace engine {
namespace {

// Class name -> static field name -> activity object.
using Registry = std::map<std::string, std::map<std::string, std::shared_ptr<HostActivity>>>;

Registry& Classes() {
  static Registry classes;
  return classes;
}

// The cases follow the order of the alternatives in HostValue; reordering or extending that
// variant means changing them too.
const char* TypeName(const HostValue& value) {
  switch (value.index()) {
    case 0:
      return "none";
    case 1:
      return "bool";
    case 2:
      return "int";
    default:
      return "string";
  }
}

}  // namespace

std::string DescribeHostArguments(const std::vector<HostValue>& args) {
  std::string text = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ", ";
    text += TypeName(args[i]);
  }
  return text + ")";
}

void HostBridge::Register(const std::string& className, const std::string& staticField,
                          std::shared_ptr<HostActivity> activity) {
  Registry& classes = Classes();
  if (activity) {
    classes[className][staticField] = std::move(activity);
    return;
  }
  // Removing an unknown class or field does nothing. A class that loses its last field is dropped
  // as well, so later calls report a missing class, not a missing field.
  auto found = classes.find(className);
  if (found == classes.end()) return;
  found->second.erase(staticField);
  if (found->second.empty()) classes.erase(found);
}

void HostBridge::Clear() {
  Classes().clear();
}

std::shared_ptr<HostActivity> HostBridge::Find(const std::string& className,
                                               const std::string& staticField) {
  Registry& classes = Classes();
  auto found = classes.find(className);
  if (found == classes.end()) return nullptr;
  auto field = found->second.find(staticField);
  return field == found->second.end() ? nullptr : field->second;
}

HostValue HostBridge::Call(const std::string& className, const std::string& staticField,
                           const std::string& method, const std::vector<HostValue>& args) {
  // Built before the lookups so that every error starts with the same text, for example "host call
  // A.b.c(int, string): no class A".
  const std::string call =
      "host call " + className + "." + staticField + "." + method + DescribeHostArguments(args);
  Registry& classes = Classes();
  auto found = classes.find(className);
  if (found == classes.end()) throw HostCallError(call + ": no class " + className);
  auto field = found->second.find(staticField);
  if (field == found->second.end()) {
    throw HostCallError(call + ": class " + className + " has no static field " + staticField);
  }
  // Holding our own reference keeps the activity alive if the call re-registers it.
  std::shared_ptr<HostActivity> activity = field->second;
  try {
    return activity->Call(method, args);
  } catch (const std::exception& error) {
    // Callers see one exception type whatever standard exception the activity threw; its message
    // is kept after the call's description.
    throw HostCallError(call + ": " + error.what());
  }
}

}  // namespace engine
