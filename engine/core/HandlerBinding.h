#pragma once

#include <string>

namespace engine {

class GameObject;

// A call bound in scene data: the handler `method` of a behaviour on `target`, with an
// optional object argument (a button's event list is made of these).
struct HandlerBinding {
  GameObject* target = nullptr;
  std::string method;
  GameObject* argument = nullptr;

  // Calls the first behaviour of `target` that has the handler; false when none has it.
  // An exception thrown by the handler is logged and ends that call only.
  bool Invoke() const;
};

}  // namespace engine
