#include "app/App.h"

#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/FrameLoop.h"
#include "app/InputScript.h"
#include "app/ScriptActions.h"
#include "app/UiActions.h"
#include "app/UiInputBridge.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameProfile.h"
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
#include "engine/services/DesktopPurchaseService.h"
#include "engine/services/FileLock.h"
#include "engine/services/Http.h"
#include "engine/services/HttpPoller.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceCommitter.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Settings.h"
#include "engine/ui/PurchaseDialog.h"
#include "engine/ui/ScreenNotice.h"
#include "engine/ui/WarningStrip.h"
#include "game/economy/StoreManagerScript_ANDROID.h"
#include "game/leaderboard/ScoreBoardLink.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/round/Autopilot.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {
namespace {

constexpr int kBadInput = 2;
constexpr const char* kFirstScene = "Scene_Engine";
constexpr const char* kSecondGameNotice =
    "Another game is running on this progress: this one plays without saving.";
constexpr const char* kSceneNotLoadedNotice = "A scene could not be loaded: ";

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
  std::string profile;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

// An installed game keeps its assets in <prefix>/share/taxi/assets next to <prefix>/bin/taxi;
// TAXI_ASSETS overrides, and a game run from its build folder uses the source tree's assets.
void FindInstalledAssets() {
  if (const char* env = std::getenv("TAXI_ASSETS"); env && *env) return;
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  std::filesystem::path installed = exe.parent_path().parent_path() / "share/taxi/assets";
  if (std::filesystem::is_regular_file(installed / "settings.json", error)) {
    engine::Resources::SetRoot(installed.string());
  }
}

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

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kB on Linux
}

nlohmann::json SpreadJson(const engine::FrameTimeSpread& s) {
  return {{"p50", s.p50}, {"p90", s.p90}, {"p99", s.p99}, {"p99.9", s.p999}, {"max", s.max}};
}

bool WriteProfile(const std::string& path, const engine::FrameProfile& profile,
                  double firstFrameMs) {
  nlohmann::json phases;
  for (int i = 0; i < static_cast<int>(engine::FramePhase::Count); ++i) {
    auto phase = static_cast<engine::FramePhase>(i);
    phases[std::string(engine::FramePhaseName(phase))] = SpreadJson(profile.phase(phase));
  }
  nlohmann::json json = {{"frames", profile.frames()},
                         {"firstFrameMs", firstFrameMs},
                         {"peakResidentMB", PeakResidentMegabytes()},
                         {"frameMs", SpreadJson(profile.frame())},
                         {"phaseMs", phases}};
  std::ofstream out(path);
  out << json.dump(2) << '\n';
  if (!out) {
    std::cerr << "taxi: cannot write the profile " << path << '\n';
    return false;
  }
  return true;
}

}  // namespace

int RunApp(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  Options o;
  CLI::App cli{"Taxi: drive customers across the city for fares, score and seconds."};
  cli.set_version_flag("--version", std::string("taxi ") + TAXI_VERSION);
  cli.footer(
      "Script lines: <seconds> key down|up KEY | press PATH | release PATH | click PATH |\n"
      "  call PATH METHOD | tilt X | back | pointer down|up X Y | dump FILE |\n"
      "  screenshot FILE | quit    (# starts a comment)\n"
      "Files: progress in $XDG_DATA_HOME/taxi/prefs.sqlite, settings laid over the shipped\n"
      "  ones from $XDG_CONFIG_HOME/taxi/settings.json; TAXI_<KEY> overrides one setting;\n"
      "  TAXI_ASSETS names another assets folder.\n"
      "Exit status: 0 done, 1 the state dump could not be written, 2 bad input.");
  cli.add_flag("--headless", o.headless, "run without a window, sound device or GL");
  cli.add_option("--scene", o.scene, "boot, then load this scene (assets/scenes/NAME.json)");
  auto* frames =
      cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  auto* seconds = cli.add_option("--seconds", o.seconds, "stop after S seconds of game time")
                      ->check(CLI::NonNegativeNumber);
  frames->excludes(seconds);
  cli.add_option("--dt", o.dt, "fixed frame time in seconds (deterministic runs)")
      ->check(CLI::PositiveNumber);
  auto* seed = cli.add_option("--seed", o.seed,
                              "seed of the random source (default: a fresh one each start)");
  cli.add_option("--prefs", o.prefs, "preference store file (default: the data folder)")
      ->check([](const std::string& path) {
        return path.empty() ? std::string("needs a file path") : std::string();
      });
  cli.add_option("--settings", o.settings, "settings file laid over assets/settings.json");
  cli.add_option("--script", o.script, "timed input actions, one a line");
  cli.add_option("--dump-state", o.dumpState, "write the game state as JSON at exit");
  cli.add_flag("--autopilot", Autopilot::enabled,
               "drive the taxi to the open zones and answer the game's screens");
  cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame");
  cli.add_option("--width", o.width, "window width in pixels")->check(CLI::PositiveNumber);
  cli.add_option("--height", o.height, "window height in pixels")->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
  cli.add_option("--profile", o.profile,
                 "write frame-time percentiles per phase, time to the first frame and peak "
                 "memory as JSON at exit");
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
  FindInstalledAssets();
  // Without --seed every start plays other draws (daily bonus, points); the log and the state
  // dump name the seed, so any run can be replayed.
  const bool freshSeed = seed->count() == 0;
  if (freshSeed) o.seed = engine::Random::FreshSeed();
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
    engine::DesktopPurchaseService::CheckSettings(engine::Settings::Current());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  ApplyLayerNames(engine::Settings::Current());
  std::optional<InputScript> script;
  // Read before the store is touched, and kept for the first loads.
  std::optional<engine::SceneFile> firstScene, namedScene;
  try {
    auto actions = ScriptActions();
    AddUiActions(actions);
    if (!o.script.empty()) script = InputScript::Load(o.script, actions);
    firstScene = engine::SceneLoader::Read(kFirstScene);
    if (!o.scene.empty()) namedScene = engine::SceneLoader::Read(o.scene);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }

  std::string prefsPath = o.prefs.empty() ? engine::DefaultPrefsPath() : o.prefs;
  std::string dataDirectory = std::filesystem::path(prefsPath).parent_path().string();
  if (dataDirectory.empty()) dataDirectory = ".";
  std::error_code folderError;
  std::filesystem::create_directories(dataDirectory, folderError);
  if (folderError) {
    // The game still plays; the store keeps progress in memory only.
    std::cerr << "taxi: cannot create the folder " << dataDirectory << " (" << folderError.message()
              << "): progress will not be saved this session\n";
    prefsPath.clear();
  } else if (std::string log = dataDirectory + "/taxi.log";
             !std::filesystem::exists(log, folderError) ||
             std::filesystem::is_regular_file(log, folderError)) {
    engine::Log::SetFile(log);  // never a FIFO: opening one would wait for a reader
  }
  engine::Log::Info(
      "random seed " + std::to_string(o.seed) +
      (freshSeed ? " (fresh; --seed " + std::to_string(o.seed) + " plays it again)" : ""));

  // One game a progress file: a second one would write over the first's money and counters.
  std::optional<engine::FileLock> progressLock;
  if (!prefsPath.empty()) progressLock.emplace(prefsPath + ".lock");
  const bool ownsProgress = !progressLock || progressLock->held();
  if (!ownsProgress) {
    std::cerr << "taxi: " << kSecondGameNotice << " (" << prefsPath << ")\n";
    engine::Log::Error(std::string(kSecondGameNotice) + " (" + prefsPath + ")");
  }
  engine::PreferenceStoreOptions storeOptions;
  storeOptions.saves = ownsProgress;
  storeOptions.keptTwice = Controller_StaticValues::kKeysKeptTwice;
  engine::PreferenceStore store(prefsPath, storeOptions);
  engine::PlayerPrefs::SetStore(&store);
  auto device = std::make_unique<engine::DesktopDevice>(dataDirectory, engine::Settings::Current());
  engine::DesktopDevice& desktop = *device;
  engine::Device::SetCurrent(std::move(device));
  // The main menu's leaderboard button asks the host; on a desktop it opens the ranking view.
  engine::InstallDesktopHost()->SetLeaderboardOpener(
      [] { engine::SceneManager::LoadScene(ScoreBoardLink::kRankingScene); });
  // The store keeps its own ledger beside the progress, as a phone's store keeps its own.
  // The second game sells nothing: its ledger would write over the first's.
  engine::Settings storeSettings = engine::Settings::Current();
  if (!ownsProgress) storeSettings.Set("purchases.available", false);
  auto purchases = std::make_unique<engine::DesktopPurchaseService>(
      storeSettings, ownsProgress ? dataDirectory + "/store-ledger.json" : std::string());
  engine::DesktopPurchaseService& purchaseStore = *purchases;
  // A grant counts once the progress holding it is on disk; unsaved, it is handed over again.
  purchaseStore.SetGrantsSaved([&store] {
    return !store.HasPendingChanges() && (store.persistent() || store.path().empty());
  });
  engine::PurchaseService::SetCurrent(std::move(purchases));

  int status = 0;
  std::vector<std::string> sceneFailures;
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
    engine::PurchaseDialog purchaseDialog;
    engine::ScreenNotice notice;
    engine::WarningStrip warnings;
    if (!ownsProgress) warnings.Show(kSecondGameNotice);
    engine::World world;
    desktop.SetQuitCallback([&world] { world.RequestQuit(); });
    world.AddSubsystem(input);
    world.AddSubsystem(http);
    if (script) world.AddSubsystem(*script);
    world.AddSubsystem(uiInput);
    // In a window the store asks the player itself, unless the settings fix its answers.
    if (renderer && engine::Settings::Current().GetString("purchases.outcome").empty()) {
      world.AddSubsystem(purchaseDialog);
      purchaseStore.SetConfirmation(
          [&purchaseDialog](const engine::Product& product, std::function<void(bool)> answer) {
            purchaseDialog.Ask(product.metadata.localizedTitle,
                               product.metadata.localizedPriceString, std::move(answer));
          });
    }
    world.AddSubsystem(warnings);
    world.AddSubsystem(physics);
    world.AddSubsystem(committer);
    // After the committer: a purchase is finished in the store only once its grant is saved.
    world.AddSubsystem(purchaseStore);
    world.AddSubsystem(audio);
    world.AddSubsystem(notice);
    if (renderer) world.AddSubsystem(*renderer);

    const bool fixedStep = o.dt > 0 || o.headless;
    const float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
    engine::FrameProfile profile;
    if (!o.profile.empty()) world.SetProfile(&profile);
    double firstFrameMs = 0;
    int frameLimit = o.frames;
    if (o.seconds >= 0) frameLimit = static_cast<int>(std::ceil(o.seconds / dt - 1e-4f));
    try {
      // A scene opened by name skips the start-up flow but keeps its run-long objects.
      PrivacyPolicy::askOnStart = o.scene.empty();
      world.LoadSceneNow(kFirstScene, *firstScene);
      firstScene.reset();
      // Purchases a closed game left unfinished reach the money before any scene shows it.
      StoreManagerScript_ANDROID::InitializeAtStartUp();
      if (namedScene) {
        world.CancelSceneLoad();
        world.LoadSceneNow(o.scene, *namedScene);
        namedScene.reset();
      }
      auto last = std::chrono::steady_clock::now();
      // On the wall clock --seconds counts game time: frames come as fast as the machine draws.
      const bool timeLimited = o.seconds >= 0 && !fixedStep;
      double played = 0;  // s of game time
      auto more = [&](int frame) {
        if (timeLimited) return played < o.seconds;
        return frameLimit < 0 || frame < frameLimit;
      };
      std::size_t scenesReported = 0;
      bool screenshotWaits = false;  // the last frame loaded a scene and was not drawn
      int frame = 0;
      RunFrames([&] {
        if (!(more(frame) || screenshotWaits) || world.quitRequested()) return false;
        float frameTime = dt;
        if (!fixedStep && !HostPacesFrames()) {
          // At most 60 frames a second, also in a window whose driver does not wait for vsync:
          // the game's timers and animations are tuned for that rate.
          std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
        }
        if (!fixedStep) {
          auto now = std::chrono::steady_clock::now();
          frameTime = std::chrono::duration<float>(now - last).count();
          last = now;
        }
        const bool lastFrame =
            timeLimited ? played + frameTime >= o.seconds : frame == frameLimit - 1;
        const bool screenshotAsked = renderer && !o.screenshot.empty() && lastFrame;
        if (screenshotAsked) renderer->RequestScreenshot(o.screenshot);
        world.Frame(frameTime);
        // A broken scene met in play: said on screen, the run goes on, the exit status tells.
        for (; scenesReported < world.failedSceneLoads().size(); ++scenesReported) {
          warnings.Show(kSceneNotLoadedNotice + world.failedSceneLoads()[scenesReported]);
        }
        if (screenshotAsked || screenshotWaits) screenshotWaits = !world.presentedFrame();
        played += frameTime;
        if (frame == 0) {
          firstFrameMs = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - processStart)
                             .count();
        }
        ++frame;
        return true;
      });
      if (!o.profile.empty() && !WriteProfile(o.profile, profile, firstFrameMs)) status = 1;
      if (!o.dumpState.empty() && !engine::StateDump::Write(world, o.dumpState)) status = 1;
    } catch (const engine::SceneLoadError& e) {
      // Boot failed before any frame: nothing was committed.
      status = Fail(e.what());
    }
    // Requests still waiting end with the run; nothing answers them any more.
    engine::Http::Current().CancelAll();
    sceneFailures = world.failedSceneLoads();
    world.RemoveSubsystem(committer);
    world.RemoveSubsystem(purchaseStore);
    purchaseStore.SetConfirmation({});
    if (renderer) world.RemoveSubsystem(*renderer);
  }
  // What the objects saved while shutting down; a failed frame commits nothing. A scene that
  // failed during play keeps the progress but is bad input all the same.
  if (status == 0) store.Commit();
  if (status == 0 && !sceneFailures.empty()) {
    for (const std::string& failure : sceneFailures)
      std::cerr << "taxi: scene not loaded: " << failure << '\n';
    status = kBadInput;
  }
  engine::PlayerPrefs::SetStore(nullptr);
  engine::PurchaseService::SetCurrent(nullptr);
  engine::Log::SetFile("");
  return status;
}

}  // namespace taxi
