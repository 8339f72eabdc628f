/*
 * Adds the script actions that work UI buttons directly by object path, without moving a pointer,
 * and the one that captures the screen. The button actions share one path: ButtonAt finds the
 * button or throws, and Report turns a refused call into a warning. Either way the script goes on
 * to its next line.
 */
#include "app/UiActions.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIButton.h"

namespace taxi {
namespace {

using Args = std::vector<std::string>;

// Searches afresh on each call, so no button pointer is held between script lines. The two errors
// tell a wrong path from an object that has no UIButton.
engine::UIButton& ButtonAt(const std::string& path) {
  engine::GameObject* object = engine::GameObject::Find(path);
  if (!object) throw std::runtime_error("no object at '" + path + "'");
  auto* button = object->GetComponent<engine::UIButton>();
  if (!button) throw std::runtime_error("'" + path + "' is not a button");
  return *button;
}

// A button that is hidden or switched off ignores the script as it would ignore the player.
void Report(bool handled, const std::string& path) {
  if (!handled) engine::Log::Warning("button '" + path + "' is disabled or hidden; nothing called");
}

}  // namespace

// Each action takes exactly one argument, so a path with spaces needs double quotes: UI Root/Pause
// without them splits in two and is refused at load.
void AddUiActions(std::map<std::string, InputScript::ActionSpec>& actions) {
  actions["press"] = {1, 1, "press PATH",
                      [](const Args& a) { Report(ButtonAt(a[0]).Press(), a[0]); }};
  actions["release"] = {1, 1, "release PATH",
                        [](const Args& a) { Report(ButtonAt(a[0]).Release(), a[0]); }};
  actions["click"] = {1, 1, "click PATH",
                      [](const Args& a) { Report(ButtonAt(a[0]).Click(), a[0]); }};
  actions["screenshot"] = {
      1, 1, "screenshot FILE", [](const Args& a) {
        engine::Renderer* renderer = engine::Renderer::current();
        if (!renderer) {
          engine::Log::Warning("screenshot '" + a[0] + "' skipped: no window (headless)");
          return;
        }
        renderer->RequestScreenshot(a[0]);
      }};
}

}  // namespace taxi
