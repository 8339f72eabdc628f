/*
 * Checks a waypoint follower that moves by its transform: where it starts on its path, when it
 * takes the next waypoint, what stops it and how it turns. Vehicle() builds a follower and its
 * waypoints in one batch, and the tests then step the world and read currentTarget and the pose.
 * The physics world is there for the look ahead, and the layer names are shared state that the
 * fixture sets and resets around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/traffic/Traffic_Waypoints.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr int kCarLayer = 8;

class Traffic_WaypointsTest : public ::testing::Test {
 protected:
  Traffic_WaypointsTest() {
    engine::Time::Reset();
    engine::LayerMask::SetLayerName(kCarLayer, "CAR");
    world.AddSubsystem(physics);
  }
  ~Traffic_WaypointsTest() override {
    world.RemoveSubsystem(physics);
    engine::LayerMask::ResetLayerNames();
  }
  taxi::Traffic_Waypoints* Vehicle(const std::string& name, std::vector<engine::Vector3> points,
                                   int sceneTarget = 0) {
    world.BeginBatch();
    auto* vehicle = world.CreateObject(name);
    auto* follower = vehicle->AddComponent<taxi::Traffic_Waypoints>();
    std::vector<engine::GameObject*> roots = {vehicle};
    for (engine::Vector3 p : points) {
      auto* waypoint = world.CreateObject("Waypoint");
      waypoint->transform().SetPosition(p);
      follower->path.push_back(&waypoint->transform());
      roots.push_back(waypoint);
    }
    // Set before EndBatch, as a value saved in a scene would be, so the follower wakes with its
    // path and target already filled in.
    follower->currentTarget = sceneTarget;
    world.EndBatch(roots);
    return follower;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kFrame);
  }
  engine::PhysicsWorld physics;
  engine::World world;
};

TEST_F(Traffic_WaypointsTest, NamedVehiclesStartAtTheirWaypoint) {
  // The last two rows expect 3, the target passed in below: a name that differs in case or carries
  // a suffix keeps the scene's value.
  const std::pair<const char*, int> table[] = {{"TrafficCar_1_A", 47}, {"TrafficCar_1_B", 24},
                                               {"TrafficCar_1_C", 14}, {"TrafficCar_2_A", 19},
                                               {"TrafficCar_2_B", 14}, {"TrafficCar_2_C", 4},
                                               {"TrafficCar_3_A", 5},  {"TrafficCar_3_B", 13},
                                               {"TrafficCar_3_C", 19}, {"TrafficCar_4_A", 11},
                                               {"TrafficCar_4_B", 5},  {"TrafficCar_4_C", 14},
                                               {"van_A", 26},          {"van_B", 1},
                                               {"van_b", 3},           {"TrafficCar_1_A (1)", 3}};
  std::vector<engine::Vector3> loop;
  // Fifty points make index 47 valid, and starting 1000 m away keeps any of them from being
  // reached, which would move the target on.
  for (int i = 0; i < 50; ++i) loop.push_back({1000.0f + i, 0, 0});
  for (const auto& [name, first] : table) {
    auto* follower = Vehicle(name, loop, 3);
    // A frame of zero length lets the follower start without letting it travel.
    world.Frame(0);
    EXPECT_EQ(follower->currentTarget, first) << name;
  }
}

TEST_F(Traffic_WaypointsTest, LastWaypointWrapsToZeroByHorizontalDistance) {
  auto* follower = Vehicle("Van", {{0, 0, 100}, {0, 30, 1.5f}}, 1);
  world.Frame(kFrame);
  // Measured in full the distance would be about 30 m, and the waypoint would not count as
  // reached.
  EXPECT_EQ(follower->currentTarget, 0);  // 30 m above, 1.5 m away on the ground plan
  Frames(60);
  EXPECT_FLOAT_EQ(follower->transform().position().y, 0);  // neither climbs nor dips
  EXPECT_GT(follower->transform().position().z, 4);
}

TEST_F(Traffic_WaypointsTest, OnlyACarLayerColliderAheadStopsIt) {
  for (int layer : {kCarLayer, 0}) {
    auto* follower = Vehicle("Van", {{0, 0, 100}});
    auto* other = world.CreateObject("Other");
    other->SetLayer(layer);
    other->transform().SetPosition({0, 0, 2.5f + 0.5f});  // 0.5 m ahead of the sphere
    other->AddComponent<engine::BoxCollider>();
    Frames(30);
    if (layer == kCarLayer) {
      // Exact equality is meant: the collider is in place before the first frame, so the follower
      // may not take even one step.
      EXPECT_EQ(follower->transform().position(), engine::Vector3::zero());
    } else {
      EXPECT_GT(follower->transform().position().z, 2);
    }
    engine::Destroy(&follower->gameObject());
    engine::Destroy(other);
    // Runs the removal through without advancing time, so the second pass does not meet the first
    // pass's vehicle or box.
    world.Frame(0);
  }
}

TEST_F(Traffic_WaypointsTest, TurnsTowardsAFixedHeadingAtTheRotationRate) {
  // So far away that the bearing hardly changes as the vehicle moves: 5 m of sideways drift shifts
  // it by about 0.003 degrees.
  auto* follower = Vehicle("Van", {{100000, 0, 0}});
  Frames(60);
  const engine::Vector3 forward = follower->transform().forward();
  // The vehicle starts facing +z, 90 degrees off, so at most a hundredth of the turn may be left
  // after one second.
  EXPECT_LT(engine::Vector3::Angle(forward, engine::Vector3::right()), 0.9f);
  const engine::Vector3 p = follower->transform().position();
  EXPECT_GT(engine::Vector3(p.x, 0, p.z).magnitude(), 4);  // moved on all the while
}

TEST_F(Traffic_WaypointsTest, StoppedClockLeavesItStill) {
  // The target lies 45 degrees to the side, so either driving or turning would show up.
  auto* follower = Vehicle("Van", {{30, 0, 30}});
  engine::Time::timeScale = 0;
  Frames(10);
  EXPECT_EQ(follower->transform().position(), engine::Vector3::zero());
  EXPECT_TRUE(follower->transform().rotation() == engine::Quaternion::identity());
}

}  // namespace
