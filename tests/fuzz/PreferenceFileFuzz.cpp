// Seeds: tests/fuzz/seeds/prefs
// A progress file as found on disk: opened (checked, read, damage set aside), written to and
// committed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/services/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder =
      fs::temp_directory_path() / ("taxi-fuzz-prefs-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string path = (folder / "prefs.sqlite").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::LogCapture quiet;
  engine::PreferenceStore store(path);
  store.GetInt("currentMoney");
  store.GetString("speed_TotalUnlocked");
  store.SetInt("currentMoney", store.GetInt("currentMoney") + 1);
  store.Commit();
  return 0;
}
