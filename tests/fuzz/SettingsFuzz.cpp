// Seeds: assets/settings.json
// A settings file as the player's file laid over the shipped defaults: loaded, every key listed
// and described as a log line would show it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/Resources.h"
#include "engine/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string userFile = "/tmp/taxi-fuzz-settings-" + std::to_string(getpid());
  std::ofstream(userFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    engine::Settings settings =
        engine::Settings::Load(engine::Resources::root() + "/settings.json", userFile);
    for (const std::string& key : settings.Keys()) {
      settings.Describe(key);
      settings.GetInt(key);
      settings.GetFloat(key);
    }
  } catch (const engine::SettingsError&) {
  }
  return 0;
}
