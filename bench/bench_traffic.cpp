// Cost of the traffic cars headless: whole frames (rules, rays, wheels, physics) of a ring of
// template cars on flat ground, reported per car per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/CarAI.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s
// With 32 nodes on this radius, neighbours are about 29.4 m apart.
constexpr float kRingRadius = 150;      // m
constexpr int kRingNodes = 32;

void BM_TrafficCarsFrame(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  engine::Log::SetQuiet(true);
  engine::Time::Reset();
  // The game state is static and outlives a run, so it is reset before each car count.
  taxi::Controller_StaticValues::ResetSharedValues();
  // Declared before the world so that it is destroyed after it.
  engine::PhysicsWorld physics;
  engine::World world;
  world.AddSubsystem(physics);
  auto* ground = world.CreateObject("Ground");
  ground->SetTag("Terrain");
  ground->transform().SetPosition({0, -0.5f, 0});
  // The box is 1 m thick and centred at -0.5, which puts its top at y = 0. It reaches 300 m each
  // way, well beyond the ring.
  ground->AddComponent<engine::BoxCollider>()->size = {600, 1, 600};
  std::vector<engine::Transform*> ring;
  for (int i = 0; i < kRingNodes; ++i) {
    const float a = 2 * engine::Mathf::PI * static_cast<float>(i) / kRingNodes;
    auto* node = world.CreateObject("Node" + std::to_string(i));
    // Node 0 lies at z = 150 and node 8 at x = 150.
    node->transform().SetPosition({kRingRadius * std::sin(a), 0, kRingRadius * std::cos(a)});
    ring.push_back(&node->transform());
  }
  auto traffic = engine::Resources::Load<engine::Template>("templates/TrafficCar");
  for (int c = 0; c < cars; ++c) {
    // Integer division spreads the cars round the ring: with 12 cars, car 1 starts at node 2 and
    // car 11 at node 29. More than 32 cars would share start nodes.
    const int start = c * kRingNodes / cars;
    const engine::Vector3 at = ring[start]->position() + engine::Vector3{0, 1.15f, 0};
    const engine::Vector3 next = ring[(start + 1) % kRingNodes]->position();
    auto* car = engine::Instantiate(*traffic, at, engine::Quaternion::LookRotation(next - at));
    auto* ai = car->GetComponent<taxi::CarAI>();
    ai->path = ring;
    // The car stands on its start node, so its first target is the following one, wrapping from 31
    // to 0.
    ai->currentPathObj = (start + 1) % kRingNodes;
  }
  taxi::Controller_StaticValues::currentGameState = taxi::Controller_StaticValues::GAME_PLAY;
  for (int i = 0; i < 60; ++i) world.Frame(kFrame);  // settle on the wheels
  for (auto _ : state) world.Frame(kFrame);
  // The inverted rate is elapsed seconds divided by car-frames: 100 frames of 12 cars in 0.12 s
  // give 0.0001 s, or 100 microseconds.
  state.counters["us_per_car_frame"] = benchmark::Counter(
      static_cast<double>(cars) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  // Simulated seconds per measured second: 600 frames in one second give 10.
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
  state.counters["cores"] = std::thread::hardware_concurrency();
  // Detach the physics while both it and the world are still alive.
  world.RemoveSubsystem(physics);
}
BENCHMARK(BM_TrafficCarsFrame)->Arg(1)->Arg(12)->Arg(26)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
