// Seeds: assets/scenes assets/templates
// A scene file, or a template file placed in a scene, built into a world with every component
// of the game and run for a few frames. The first byte chooses: even a scene, odd a template.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A private assets folder: the real assets, with the fuzzed file beside them.
const fs::path& Assets() {
  static const fs::path folder = [] {
    fs::path real = engine::Resources::root();
    fs::path copy = fs::temp_directory_path() / ("taxi-fuzz-assets-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy / "scenes");
    fs::create_directories(copy / "templates");
    for (const auto& entry : fs::directory_iterator(real)) {
      if (entry.path().filename() != "scenes" && entry.path().filename() != "templates") {
        fs::create_symlink(entry.path(), copy / entry.path().filename());
      }
    }
    for (const char* folder : {"scenes", "templates"}) {
      for (const auto& entry : fs::directory_iterator(real / folder)) {
        fs::create_symlink(entry.path(), copy / folder / entry.path().filename());
      }
    }
    engine::Resources::SetRoot(copy.string());
    return copy;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& assets = Assets();
  static engine::PreferenceStore store("");
  engine::PlayerPrefs::SetStore(&store);
  const bool isTemplate = size > 0 && (data[0] & 1) != 0;
  const char* text = reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0);
  const std::size_t length = size > 0 ? size - 1 : 0;
  fs::path file = isTemplate ? assets / "templates/Fuzzed.json" : assets / "scenes/Fuzzed.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text, static_cast<std::streamsize>(length));
  if (isTemplate) {
    std::ofstream(assets / "scenes/Fuzzed.json", std::ios::trunc)
        << R"({"objects": [{"template": "templates/Fuzzed"}]})";
  }
  engine::Resources::ClearCache();
  {
    engine::LogCapture quiet;
    engine::World world;
    try {
      world.LoadSceneNow("Fuzzed");
      for (int frame = 0; frame < 3; ++frame) world.Frame(0.02f);
    } catch (const engine::SceneLoadError&) {
    }
  }
  engine::PlayerPrefs::SetStore(nullptr);
  return 0;
}
