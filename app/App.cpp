#include "app/App.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "app/InputScript.h"
#include "app/ScriptActions.h"
#include "app/UiActions.h"
#include "app/UiInputBridge.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/services/DataPaths.h"
#include "engine/services/DesktopDevice.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/Http.h"
#include "engine/services/HttpPoller.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceCommitter.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Settings.h"
#include "game/round/Autopilot.h"

namespace taxi {
namespace {

constexpr int kBadInput = 2;
constexpr const char* kFirstScene = "Scene_Engine";

struct Options {
  bool headless = false;
  std::string scene;
  int frames = -1;
  float seconds = -1;
  float dt = 0;
  unsigned seed = 1;
  std::string prefs;
  std::string settings;
  std::string script;
  std::string dumpState;
  std::string screenshot;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

int Fail(const std::string& message) {
  std::cerr << "taxi: " << message << '\n';
  return kBadInput;
}

// The project's named layers ("layers": {"CAR": 8}) for layer masks in queries.
void ApplyLayerNames(const engine::Settings& settings) {
  const std::string prefix = "layers.";
  for (const std::string& key : settings.Keys()) {
    if (key.rfind(prefix, 0) == 0) {
      engine::LayerMask::SetLayerName(settings.GetInt(key), key.substr(prefix.size()));
    }
  }
}

}  // namespace

int RunApp(int argc, char** argv) {
  Options o;
  CLI::App cli{"Taxi: drive customers across the city for fares, score and seconds."};
  cli.add_flag("--headless", o.headless, "run without a window, sound device or GL");
  cli.add_option("--scene", o.scene, "boot, then load this scene (assets/scenes/NAME.json)");
  auto* frames =
      cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  auto* seconds = cli.add_option("--seconds", o.seconds, "stop after S seconds of frames")
                      ->check(CLI::NonNegativeNumber);
  frames->excludes(seconds);
  cli.add_option("--dt", o.dt, "fixed frame time in seconds (deterministic runs)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", o.seed, "seed of the random source");
  cli.add_option("--prefs", o.prefs, "preference store file (default: the data folder)");
  cli.add_option("--settings", o.settings, "settings file laid over assets/settings.json");
  cli.add_option("--script", o.script, "timed input actions, one a line");
  cli.add_option("--dump-state", o.dumpState, "write the game state as JSON at exit");
  cli.add_flag("--autopilot", Autopilot::enabled,
               "drive the taxi to the open zones and answer the game's screens");
  cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame");
  cli.add_option("--width", o.width, "window width in pixels")->check(CLI::PositiveNumber);
  cli.add_option("--height", o.height, "window height in pixels")->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int status = cli.exit(e);
    return status == 0 ? 0 : kBadInput;
  }

  if (!o.screenshot.empty() && o.headless) {
    return Fail("--screenshot needs a window: leave out --headless");
  }
  if (!o.screenshot.empty() && o.frames < 0 && o.seconds < 0) {
    return Fail("--screenshot needs --frames or --seconds to know the last frame");
  }
  engine::Random::InitState(o.seed);
  engine::Time::Reset();

  // Everything the player or a tester hands in is checked before the store is touched.
  if (!o.settings.empty() && !std::filesystem::exists(o.settings)) {
    return Fail("no settings file " + o.settings);
  }
  try {
    engine::Settings::SetCurrent(engine::Settings::Load(
        engine::Resources::root() + "/settings.json",
        o.settings.empty() ? engine::DefaultUserSettingsPath() : o.settings));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  ApplyLayerNames(engine::Settings::Current());
  std::optional<InputScript> script;
  try {
    auto actions = ScriptActions();
    AddUiActions(actions);
    if (!o.script.empty()) script = InputScript::Load(o.script, actions);
    engine::SceneLoader::Read(kFirstScene);
    if (!o.scene.empty()) engine::SceneLoader::Read(o.scene);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }

  std::string prefsPath = o.prefs.empty() ? engine::DefaultPrefsPath() : o.prefs;
  std::string dataDirectory = std::filesystem::path(prefsPath).parent_path().string();
  if (dataDirectory.empty()) dataDirectory = ".";
  std::filesystem::create_directories(dataDirectory);
  engine::Log::SetFile(dataDirectory + "/taxi.log");

  engine::PreferenceStore store(prefsPath);
  engine::PlayerPrefs::SetStore(&store);
  auto device = std::make_unique<engine::DesktopDevice>(dataDirectory, engine::Settings::Current());
  engine::DesktopDevice& desktop = *device;
  engine::Device::SetCurrent(std::move(device));
  engine::InstallDesktopHost();

  int status = 0;
  {
    // The engine systems outlive the world, whose objects leave them as it shuts down.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    if (!o.headless) {
      window = engine::Window::Open({"Taxi", o.width, o.height, o.fullscreen, true});
      if (window) {
        renderer = std::make_unique<engine::Renderer>(*window);
      } else if (!o.screenshot.empty()) {
        return Fail("cannot open a window for the screenshot");
      } else {
        // Something still to watch: the autopilot plays and logs each round's progress.
        engine::Log::Warning("no display: the autopilot plays headless");
        Autopilot::enabled = true;
      }
    }
    engine::InputSystem input;
    engine::HttpPoller http;
    UiInputBridge uiInput(window.get());
    engine::PhysicsWorld physics;
    engine::PreferenceCommitter committer(store);
    engine::AudioSystem audio(o.headless);
    engine::World world;
    desktop.SetQuitCallback([&world] { world.RequestQuit(); });
    world.AddSubsystem(input);
    world.AddSubsystem(http);
    if (script) world.AddSubsystem(*script);
    world.AddSubsystem(uiInput);
    world.AddSubsystem(physics);
    world.AddSubsystem(committer);
    world.AddSubsystem(audio);
    if (renderer) world.AddSubsystem(*renderer);

    const bool fixedStep = o.dt > 0 || o.headless;
    const bool sleepBetweenFrames = !fixedStep && !renderer;  // a window waits for vsync
    const float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
    int frameLimit = o.frames;
    if (o.seconds >= 0) frameLimit = static_cast<int>(std::ceil(o.seconds / dt - 1e-4f));
    try {
      world.LoadSceneNow(kFirstScene);
      if (!o.scene.empty()) world.LoadSceneNow(o.scene);
      auto last = std::chrono::steady_clock::now();
      for (int frame = 0; (frameLimit < 0 || frame < frameLimit) && !world.quitRequested();
           ++frame) {
        float frameTime = dt;
        if (!fixedStep) {
          if (sleepBetweenFrames) {
            std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
          }
          auto now = std::chrono::steady_clock::now();
          frameTime = std::chrono::duration<float>(now - last).count();
          last = now;
        }
        if (renderer && !o.screenshot.empty() && frame == frameLimit - 1) {
          renderer->RequestScreenshot(o.screenshot);
        }
        world.Frame(frameTime);
      }
      if (!o.dumpState.empty() && !engine::StateDump::Write(world, o.dumpState)) status = 1;
    } catch (const engine::SceneLoadError& e) {
      // Boot failed before any frame: nothing was committed.
      status = Fail(e.what());
    }
    // Requests still waiting end with the run; nothing answers them any more.
    engine::Http::Current().CancelAll();
    world.RemoveSubsystem(committer);
    if (renderer) world.RemoveSubsystem(*renderer);
  }
  // What the objects saved while shutting down; a failed frame commits nothing.
  if (status == 0) store.Commit();
  engine::PlayerPrefs::SetStore(nullptr);
  engine::Log::SetFile("");
  return status;
}

}  // namespace taxi
