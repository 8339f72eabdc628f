#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflector.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// A component with game logic: frame callbacks, contact callbacks, routines and invoke by name.
// Every callback runs only while the behaviour is live (its object active in the hierarchy and
// the behaviour enabled); Start runs once before the first Update or FixedUpdate.
class Behaviour : public Component {
 public:
  Behaviour* AsBehaviour() override { return this; }
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnGUI() {}

  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

  // Routines run until their first wait at once, then resume each frame after Update.
  // They stop when the object is deactivated or destroyed.
  void StartCoroutine(Routine routine, std::string name = {});
  // Starts the routine registered under `name` in Reflect; false when there is none.
  bool StartCoroutine(std::string_view name);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Calls the handler `method` after `delay` seconds of game time (once, or every `rate`).
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  // The handler registered under `name` in Reflect.
  std::optional<HandlerFunction> FindHandler(std::string_view name);
  std::optional<RoutineFactory> FindRoutine(std::string_view name);
  // Calls the handler `name`; false when there is none. An exception it throws is logged
  // with this object's path and ends that call only.
  bool CallHandler(std::string_view name, GameObject* argument = nullptr);
};

}  // namespace engine
