// Headless speed of the game scene under the autopilot, as the app runs it with --headless
// --autopilot: the whole city with its physics, the round rules, the UI and the taxi, at a
// fixed frame of 1/60 s. Reports frames per second and the multiple of real time
// ("realtime" = game seconds per wall-clock second), with the machine's core count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/round/Autopilot.h"
#include "game/round/Controller_Main.h"
#include "game/state/Controller_StaticValues.h"

namespace {

using SV = taxi::Controller_StaticValues;
constexpr float kFrame = 1.0f / 60.0f;  // s

void BM_GameSceneUnderAutopilot(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::Time::Reset();
  engine::Input::Reset();
  SV::ResetSharedValues();
  taxi::Controller_Main::showHighScorePrompt = false;
  const std::filesystem::path storePath =
      std::filesystem::temp_directory_path() /
      ("taxi-bench-round-" + std::to_string(getpid()) + ".sqlite");
  std::filesystem::remove(storePath);
  engine::PreferenceStore store(storePath.string());
  engine::PlayerPrefs::SetStore(&store);
  engine::PhysicsWorld physics;
  engine::AudioSystem audio(true);
  {
    engine::World world;
    world.AddSubsystem(physics);
    world.AddSubsystem(audio);
    world.LoadSceneNow("Scene_Engine");
    world.Frame(kFrame);
    world.LoadSceneNow("Scene_Game");
    taxi::Autopilot::enabled = true;
    for (auto _ : state) world.Frame(kFrame);
    taxi::Autopilot::enabled = false;
    state.counters["deliveries"] = SV::totalDelivery;
    world.RemoveSubsystem(audio);
    world.RemoveSubsystem(physics);
  }
  engine::PlayerPrefs::SetStore(nullptr);
  std::filesystem::remove(storePath);
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["realtime"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
// Three minutes of play: the tutorial, wave 1, the next round and most of wave 2.
BENCHMARK(BM_GameSceneUnderAutopilot)->Unit(benchmark::kMicrosecond)->Iterations(180 * 60);

}  // namespace

BENCHMARK_MAIN();
