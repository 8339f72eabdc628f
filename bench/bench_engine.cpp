// Engine overhead per behaviour per frame, look-ups by name, building and destroying a scene's
// worth of objects, measuring text in a new font size, and the cost of the game's save point.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Font.h"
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

// A city-sized tree: roots of 100 objects each, every object with a behaviour; a tenth of
// the behaviours' objects switched off before they start, as hidden screens are.
void BuildTree(engine::World& world, int count) {
  engine::GameObject* root = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 100 == 0) root = world.CreateObject("block " + std::to_string(i / 100));
    engine::GameObject* object = world.CreateObject("part", &root->transform());
    object->AddComponent<Ticker>();
    if (i % 10 == 0) object->SetActive(false);
  }
}

// A name that is not in the scene (what the menu autopilot asks for every frame in the city),
// and one that is.
void BM_FindByName(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::World world;
  BuildTree(world, static_cast<int>(state.range(0)));
  world.CreateObject("Panel_PrivacyPolicy");
  const char* name = state.range(1) ? "Panel_PrivacyPolicy" : "Panel_Missing";
  for (auto _ : state) benchmark::DoNotOptimize(world.Find(name));
}
BENCHMARK(BM_FindByName)->Args({6500, 0})->Args({6500, 1})->Unit(benchmark::kNanosecond);

// Builds a scene's worth of objects, runs a frame and destroys them all, as a scene change does.
void BM_BuildAndDestroyScene(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::Time::Reset();
  engine::World world;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BuildTree(world, count);
    world.Frame(1.0f / 60);
    for (engine::GameObject* root : world.roots()) engine::Destroy(root);
    world.Frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildAndDestroyScene)->Arg(6500)->Unit(benchmark::kMillisecond);

// The width of a label's text in a size not measured before: what each label's Awake costs
// the first time its size comes up.
void BM_MeasureTextInNewFontSize(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<engine::Font> font = engine::Font::LoadResource(file);  // no sizes yet
    if (!font) {
      state.SkipWithError("no DejaVu Sans Bold");
      return;
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(font->Measure("Total Distance", 32));
  }
}
BENCHMARK(BM_MeasureTextInNewFontSize)->Unit(benchmark::kMicrosecond);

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
