// Headless speed of the game scene under the autopilot, traffic and sounds (null backend)
// included, at a fixed frame of 1/60 s: frames per second and the multiple of real time
// ("realtime" = game seconds per wall-clock second), with the core count. The same scene with
// its traffic taken out runs first, so the difference gives what one traffic car (CarAI car or
// waypoint vehicle) costs a frame in the city ("us_per_traffic_car").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/round/Autopilot.h"
#include "game/round/Controller_Main.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/CarAI.h"
#include "game/traffic/Traffic_Waypoints.h"

namespace {

using SV = taxi::Controller_StaticValues;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr int kFrames = 120 * 60;       // two minutes of play: the tutorial, wave 1, into wave 2

// The game scene on a fresh store, driven by the autopilot, one Frame() at a time.
class AutopilotCity {
 public:
  explicit AutopilotCity(bool withTraffic)
      : storePath_(std::filesystem::temp_directory_path() /
                   ("taxi-bench-round-" + std::to_string(getpid()) + ".sqlite")) {
    engine::Log::SetQuiet(true);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::DrivingInput::Reset();
    SV::ResetSharedValues();
    taxi::Controller_Main::showHighScorePrompt = false;
    std::filesystem::remove(storePath_);
    store_ = std::make_unique<engine::PreferenceStore>(storePath_.string());
    engine::PlayerPrefs::SetStore(store_.get());
    world_.AddSubsystem(physics_);
    world_.AddSubsystem(audio_);
    // As the app boots for a scene opened by name: no consent, no splash scene.
    taxi::PrivacyPolicy::askOnStart = false;
    world_.LoadSceneNow("Scene_Engine");
    world_.CancelSceneLoad();
    world_.Frame(kFrame);
    world_.LoadSceneNow("Scene_Game");
    trafficCars_ = CountTraffic(!withTraffic);
    taxi::Autopilot::enabled = true;
  }
  ~AutopilotCity() {
    taxi::Autopilot::enabled = false;
    taxi::PrivacyPolicy::askOnStart = true;
    world_.RemoveSubsystem(audio_);
    world_.RemoveSubsystem(physics_);
    engine::PlayerPrefs::SetStore(nullptr);
    store_.reset();
    std::filesystem::remove(storePath_);
  }

  void Frame() { world_.Frame(kFrame); }
  int trafficCars() const { return trafficCars_; }

 private:
  // The scene's traffic (CarAI cars and waypoint vehicles), destroyed when `remove` is set.
  int CountTraffic(bool remove) {
    std::vector<engine::GameObject*> traffic;
    world_.ForEachObject([&](engine::GameObject& object) {
      if (object.GetComponent<taxi::CarAI>() || object.GetComponent<taxi::Traffic_Waypoints>()) {
        traffic.push_back(&object);
      }
    });
    if (remove) {
      for (engine::GameObject* object : traffic) world_.Destroy(*object);
    }
    return static_cast<int>(traffic.size());
  }

  std::filesystem::path storePath_;
  std::unique_ptr<engine::PreferenceStore> store_;
  engine::PhysicsWorld physics_;
  engine::AudioSystem audio_{true};
  engine::World world_;
  int trafficCars_ = 0;
};

void BM_GameSceneUnderAutopilot(benchmark::State& state) {
  // The city without its traffic first, timed by hand, for the cost a car adds.
  double emptyCitySeconds = 0;
  {
    AutopilotCity empty(false);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFrames; ++i) empty.Frame();
    emptyCitySeconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  AutopilotCity city(true);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) city.Frame();
  const double citySeconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["deliveries"] = SV::totalDelivery;

  const double frames = static_cast<double>(state.iterations());
  state.counters["traffic_cars"] = city.trafficCars();
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["realtime"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
  state.counters["us_per_traffic_car"] =
      (citySeconds / frames - emptyCitySeconds / kFrames) * 1e6 / city.trafficCars();
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_GameSceneUnderAutopilot)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace

BENCHMARK_MAIN();
