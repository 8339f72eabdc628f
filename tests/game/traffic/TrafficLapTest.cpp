/*
 * Sends one traffic car round a closed rectangle of path nodes and judges it from outside by its
 * node index, its position and its obstacle flag. SetUp lays the ground, strings the nodes,
 * creates the car from its template, hands the nodes to CarAI and then switches the game state to
 * play. The tests only step the world and read values back. The clock and the
 * Controller_StaticValues are shared between tests, so they are reset before anything is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/CarAI.h"

namespace {

using SV = taxi::Controller_StaticValues;

// A traffic car from its template on a rectangular loop of path nodes over flat ground.
class TrafficLapTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;  // s
  static constexpr float kHalfWidth = 40;        // m, of the loop along x
  static constexpr float kHalfLength = 60;       // m, along z
  // Gives 16 nodes in all, 30 m apart on the long sides and 20 m apart on the short ones.
  static constexpr int kNodesPerSide = 4;

  void SetUp() override {
    engine::Time::Reset();
    SV::ResetSharedValues();
    world.AddSubsystem(physics);
    world.BeginBatch();
    ground = world.CreateObject("Ground");
    ground->SetTag("Terrain");
    // The box is 1 m thick, so a centre at -0.5 puts its upper face at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    world.EndBatch({ground});

    // Clockwise seen from above, starting ahead of the car on the loop's right side.
    const std::vector<engine::Vector3> corners = {{kHalfWidth, 0, -kHalfLength},
                                                  {kHalfWidth, 0, kHalfLength},
                                                  {-kHalfWidth, 0, kHalfLength},
                                                  {-kHalfWidth, 0, -kHalfLength}};
    loop = world.CreateObject("Loop");
    for (size_t c = 0; c < corners.size(); ++c) {
      const engine::Vector3 from = corners[c];
      const engine::Vector3 to = corners[(c + 1) % corners.size()];
      // Starts at 1 because the corner where a side begins is already the last node of the side
      // before. The first side gets z = -30, 0, 30 and 60, and the last node of all closes the
      // loop at the car's starting point.
      for (int i = 1; i <= kNodesPerSide; ++i) {
        auto* node = world.CreateObject("Node" + std::to_string(path.size()), &loop->transform());
        node->transform().SetPosition(engine::Vector3::LerpUnclamped(
            from, to, static_cast<float>(i) / static_cast<float>(kNodesPerSide)));
        path.push_back(&node->transform());
      }
    }
    auto traffic = engine::Resources::Load<engine::Template>("templates/TrafficCar");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use car and ai
    // without checking them again.
    ASSERT_NE(traffic, nullptr);
    car = engine::Instantiate(*traffic, {kHalfWidth, 1.15f, -kHalfLength},
                              engine::Quaternion::identity());
    ASSERT_NE(car, nullptr);
    ai = car->GetComponent<taxi::CarAI>();
    body = car->GetComponent<engine::Rigidbody>();
    ASSERT_NE(ai, nullptr);
    ai->path = path;
    SV::currentGameState = SV::GAME_PLAY;
  }
  void TearDown() override { world.RemoveSubsystem(physics); }

  // Farthest the car strays from the loop's rectangle (m).
  float DistanceFromLoop(engine::Vector3 p) const {
    const float dx = std::fabs(std::fabs(p.x) - kHalfWidth);
    const float dz = std::fabs(std::fabs(p.z) - kHalfLength);
    // True inside the rectangle and on its edges, where the nearest side counts: (30, 0, 0) gives
    // min(10, 60) = 10. Outside, the overshoots on both axes combine: (43, 0, 64) gives hypot(3,
    // 4) = 5.
    const bool alongX = std::fabs(p.z) <= kHalfLength && std::fabs(p.x) <= kHalfWidth;
    return alongX ? std::fmin(dx, dz)
                  : std::hypot(std::fmax(std::fabs(p.x) - kHalfWidth, 0.0f),
                               std::fmax(std::fabs(p.z) - kHalfLength, 0.0f));
  }

  // Declared before the world, so it is destroyed after it; TearDown detaches it while both still
  // exist.
  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* ground = nullptr;
  engine::GameObject* loop = nullptr;
  engine::GameObject* car = nullptr;
  taxi::CarAI* ai = nullptr;
  engine::Rigidbody* body = nullptr;
  std::vector<engine::Transform*> path;
};

TEST_F(TrafficLapTest, CompletesALapWithoutLeavingTheLoop) {
  int advances = 0;
  int previous = ai->currentPathObj;
  float worstStray = 0;
  float lowest = 1e9f;
  const int lapNodes = static_cast<int>(path.size());
  // Ends at the 17th change of node, one more than a lap has, or after 180 s. The 400 m loop needs
  // an average of only about 2.2 m/s to finish in time.
  for (int frame = 0; frame < 60 * 180 && advances <= lapNodes; ++frame) {
    world.Frame(kFrame);
    if (ai->currentPathObj != previous) {
      ++advances;
      previous = ai->currentPathObj;
    }
    const engine::Vector3 p = car->transform().position();
    worstStray = std::fmax(worstStray, DistanceFromLoop(p));
    lowest = std::fmin(lowest, p.y);
  }
  EXPECT_GT(advances, lapNodes) << "nodes passed: " << advances;
  EXPECT_LT(worstStray, 12.0f);
  EXPECT_GT(lowest, -0.5f) << "fell through the ground";
}

TEST_F(TrafficLapTest, ItsOwnBodyIsNoObstacleToItsRays) {
  for (int frame = 0; frame < 30; ++frame) world.Frame(kFrame);
  // Only the ground has a collider besides the car, and nothing stands on the road, so a raised
  // flag here would point to the car's own body.
  EXPECT_EQ(ai->flag, 0);
}

}  // namespace
