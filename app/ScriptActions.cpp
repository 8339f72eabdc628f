/*
 * Builds the table that maps an action's name to its argument counts, usage text and function.
 * RunApp adds the UI actions to the same map and gives it to InputScript::Load. The functions run
 * later, from InputScript::PollInput, so they look up the world and its objects at that moment.
 */
#include "app/ScriptActions.h"

#include "app/InputActions.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateDump.h"
#include "engine/core/World.h"

namespace taxi {

using Args = std::vector<std::string>;

std::map<std::string, InputScript::ActionSpec> ScriptActions() {
  std::map<std::string, InputScript::ActionSpec> actions;
  actions["call"] = {2, 2, "call PATH METHOD", [](const Args& a) {
                       // Looked up when the line runs, so a script may name an object that does
                       // not exist yet at load.
                       engine::GameObject* object = engine::GameObject::Find(a[0]);
                       if (!object) throw std::runtime_error("no object at '" + a[0] + "'");
                       if (!object->SendMessage(a[1])) {
                         throw std::runtime_error("'" + a[0] + "' has no handler '" + a[1] + "'");
                       }
                     }};
  actions["dump"] = {1, 1, "dump FILE", [](const Args& a) {
                       engine::StateDump::Write(engine::World::current(), a[0]);
                     }};
  // Only a request: RunApp's loop tests it before starting another frame.
  actions["quit"] = {0, 0, "quit", [](const Args&) { engine::World::current().RequestQuit(); }};
  AddInputActions(actions);
  return actions;
}

}  // namespace taxi
