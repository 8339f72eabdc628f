/*
 * Resolves handlers and routines by name and passes timing work to the World, which runs it on
 * this behaviour's behalf. A lookup runs the behaviour's own Reflect with a NameLookup that keeps
 * the matching entry, so a name works only if Reflect registers it. The World calls take an empty
 * name to mean everything this behaviour owns.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Finds one handler or routine by name among those a behaviour registers.
class NameLookup : public Reflector {
 public:
  // The name is only viewed, so the caller's text must outlive the lookup.
  explicit NameLookup(std::string_view name) : name_(name) {}
  std::optional<HandlerFunction> handler;
  std::optional<RoutineFactory> routine;

 protected:
  void OnHandler(std::string_view name, HandlerFunction h) override {
    // The first entry wins if a name is registered twice.
    if (name == name_ && !handler) handler = std::move(h);
  }
  void OnRoutine(std::string_view name, RoutineFactory f) override {
    if (name == name_ && !routine) routine = std::move(f);
  }

 private:
  std::string_view name_;
};

}  // namespace

void Behaviour::StartCoroutine(Routine routine, std::string name) {
  gameObject().world().StartRoutine(*this, std::move(routine), std::move(name));
}

bool Behaviour::StartCoroutine(std::string_view name) {
  std::optional<RoutineFactory> factory = FindRoutine(name);
  if (!factory) {
    Log::Error(gameObject().path() + ": no routine named '" + std::string(name) + "'");
    return false;
  }
  // The factory is called for each start, so every start gets its own Routine.
  StartCoroutine((*factory)(), std::string(name));
  return true;
}

void Behaviour::StopCoroutine(std::string_view name) {
  // An empty name would reach the World as "stop all", so it is ignored here. Routines started
  // without a name are stopped through StopAllCoroutines.
  if (!name.empty()) gameObject().world().StopRoutines(*this, name);
}

void Behaviour::StopAllCoroutines() {
  gameObject().world().StopRoutines(*this, {});
}

void Behaviour::Invoke(std::string_view method, float delay) {
  if (auto handler = FindHandler(method)) {
    // The handler is found now, so a wrong name is logged at once and not after the delay. The
    // rate of -1 marks a single call.
    gameObject().world().AddInvoke(*this, std::string(method), *handler, delay, -1);
  } else {
    Log::Error(gameObject().path() + ": Invoke: no method named '" + std::string(method) + "'");
  }
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
  if (auto handler = FindHandler(method)) {
    gameObject().world().AddInvoke(*this, std::string(method), *handler, delay, rate);
  } else {
    Log::Error(gameObject().path() + ": InvokeRepeating: no method named '" + std::string(method) +
               "'");
  }
}

void Behaviour::CancelInvoke(std::string_view method) {
  if (!method.empty()) gameObject().world().CancelInvokes(*this, method);
}

void Behaviour::CancelInvoke() {
  gameObject().world().CancelInvokes(*this, {});
}

bool Behaviour::IsInvoking(std::string_view method) const {
  // Without the check, an empty name would ask whether any invoke is pending.
  return !method.empty() && gameObject().world().HasInvoke(*this, method);
}

bool Behaviour::IsInvoking() const {
  return gameObject().world().HasInvoke(*this, {});
}

std::optional<HandlerFunction> Behaviour::FindHandler(std::string_view name) {
  NameLookup lookup(name);
  Reflect(lookup);
  return lookup.handler;
}

std::optional<RoutineFactory> Behaviour::FindRoutine(std::string_view name) {
  NameLookup lookup(name);
  Reflect(lookup);
  return lookup.routine;
}

bool Behaviour::CallHandler(std::string_view name, GameObject* argument) {
  std::optional<HandlerFunction> handler = FindHandler(name);
  if (!handler) return false;
  // The result tells only that the handler exists; it is true even if the handler throws.
  World::SafeCall(*this, name, [&] { (*handler)(argument); });
  return true;
}

}  // namespace engine
