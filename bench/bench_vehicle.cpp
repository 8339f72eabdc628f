// Headless cost of the taxi per frame on the drive-test scene: controller, four wheel colliders
// at 20 sub-steps, sounds on the null audio backend and skid marks, with the accelerator held
// and the steering at full lock so the tyres slide and lay marks.
#include <benchmark/benchmark.h>

#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/state/Controller_StaticValues.h"

namespace {

using SV = taxi::Controller_StaticValues;
constexpr float kFrame = 0.02f;  // s, one physics step per frame

void BM_TaxiFrame(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::Time::Reset();
  engine::Input::Reset();
  SV::ResetSharedValues();
  engine::PhysicsWorld physics;
  engine::AudioSystem audio(true);
  {
    engine::World world;
    world.AddSubsystem(physics);
    world.AddSubsystem(audio);
    world.LoadSceneNow("Scene_DriveTest");
    SV::currentGameState = SV::GAME_PLAY;
    SV::currentControl = 2;
    for (int i = 0; i < 100; ++i) world.Frame(kFrame);  // engine start and settling
    SV::isAccPressed = true;
    SV::isPressed = true;
    SV::isRightPressed = true;
    for (auto _ : state) world.Frame(kFrame);
    world.RemoveSubsystem(audio);
    world.RemoveSubsystem(physics);
  }
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_TaxiFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
