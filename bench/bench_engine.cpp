// Engine overhead per behaviour per frame, and the cost of the game's save point.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/state/Controller_StaticValues.h"

namespace {

// A behaviour with an Update and a routine that waits a frame in a loop.
class Ticker : public engine::Behaviour {
  TAXI_COMPONENT(Ticker)
 public:
  int updates = 0;
  int resumes = 0;
  void Start() override { StartCoroutine(Loop(), "Loop"); }
  void Update() override { ++updates; }
  engine::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await engine::NextFrame{};
    }
  }
};

void BM_FramePerBehaviour(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::Time::Reset();
  engine::World world;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("ticker")->AddComponent<Ticker>();
  world.Frame(1.0f / 60);
  for (auto _ : state) world.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerBehaviour)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveProgressAndCommit(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  std::string path = "/tmp/taxi-bench-save-" + std::to_string(::getpid()) + ".sqlite";
  {
    engine::PreferenceStore store(path);
    engine::PlayerPrefs::SetStore(&store);
    engine::World world;
    auto* holder = world.CreateObject("Controller_StaticValues")
                       ->AddComponent<taxi::Controller_StaticValues>();
    for (auto _ : state) {
      ++taxi::Controller_StaticValues::totalDistance;
      ++taxi::Controller_StaticValues::currentMoney;
      holder->SetPrefs_All();
      store.Commit();
    }
    engine::PlayerPrefs::SetStore(nullptr);
  }
  std::remove(path.c_str());
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
}
BENCHMARK(BM_SaveProgressAndCommit)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
