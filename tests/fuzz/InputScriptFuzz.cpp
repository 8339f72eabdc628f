// Seeds: tests/fuzz/seeds/scripts
// An input script as --script reads it, with every action the game knows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "app/ScriptActions.h"
#include "app/UiActions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto actions = [] {
    auto all = taxi::ScriptActions();
    taxi::AddUiActions(all);
    return all;
  }();
  try {
    taxi::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.script",
                             actions);
  } catch (const taxi::ScriptError&) {
  }
  return 0;
}
