/*
 * Registers the script actions that stand in for the player's hands, each turning its words into a
 * call on engine::Input. InputScript::Parse checks the argument counts when the script loads, but
 * the words themselves are read when the line falls due. A bad word therefore throws inside
 * InputScript::PollInput, which logs it and carries on.
 */
#include "app/InputActions.h"

#include <stdexcept>

#include "engine/input/Input.h"

namespace taxi {
namespace {

using Args = std::vector<std::string>;

bool ReadDown(const std::string& word) {
  if (word == "down") return true;
  if (word == "up") return false;
  throw std::runtime_error("expected 'down' or 'up', got '" + word + "'");
}

float ReadNumber(const std::string& word) {
  try {
    size_t used = 0;
    float value = std::stof(word, &used);
    // stof stops at the first character it cannot use, so "12px" gives 12 with used = 2 and falls
    // through to the same error as a word with no number in it.
    if (used == word.size()) return value;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("expected a number, got '" + word + "'");
}

}  // namespace

void AddInputActions(std::map<std::string, InputScript::ActionSpec>& actions) {
  actions["key"] = {2, 2, "key down|up KEY", [](const Args& a) {
                      const bool down = ReadDown(a[0]);
                      if (!engine::Input::IsKeyName(a[1])) {
                        throw std::runtime_error("no key named '" + a[1] + "'");
                      }
                      engine::Input::InjectKey(a[1], down);
                    }};
  actions["tilt"] = {1, 1, "tilt X",
                     [](const Args& a) { engine::Input::InjectTilt(ReadNumber(a[0])); }};
  actions["back"] = {0, 0, "back", [](const Args&) { engine::Input::InjectBack(); }};
  actions["type"] = {1, 1, "type TEXT", [](const Args& a) { engine::Input::InjectText(a[0]); }};
  actions["pointer"] = {3, 3, "pointer down|up X Y", [](const Args& a) {
                          const bool down = ReadDown(a[0]);
                          engine::Input::InjectPointer(ReadNumber(a[1]), ReadNumber(a[2]), down);
                        }};
}

}  // namespace taxi
