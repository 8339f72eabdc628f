/*
 * Loads the whole game scene and checks its traffic first as placed, then over five simulated
 * minutes. The fixture gathers two groups: cars that steer by CarAI, and named vehicles that
 * follow waypoints, kept in a list parallel to their names. The long test probes ahead of the
 * vehicles, runs a frame and updates a record for each car and vehicle; laps, bounds and distances
 * are judged after the last frame. StreetGraph supplies the distance from a street's centre line,
 * by which leaving the road is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/round/StreetGraph.h"
#include "game/traffic/BirdsBehaviour.h"
#include "game/traffic/CarAI.h"
#include "game/traffic/CarCamera.h"
#include "game/traffic/CombineChildren.h"
#include "game/traffic/DestroyTimerScript.h"
#include "game/traffic/Rotate.h"
#include "game/traffic/Traffic_Waypoints.h"
#include "tests/game/round/GameSceneFixture.h"

namespace {

// The order matters: vehicles and their records are matched to these names by index.
constexpr std::array<const char*, 14> kWaypointVehicles = {
    "TrafficCar_1_A", "TrafficCar_1_B", "TrafficCar_1_C", "TrafficCar_2_A", "TrafficCar_2_B",
    "TrafficCar_2_C", "TrafficCar_3_A", "TrafficCar_3_B", "TrafficCar_3_C", "TrafficCar_4_A",
    "TrafficCar_4_B", "TrafficCar_4_C", "van_A",          "van_B"};
constexpr int kCarLayer = 8;
constexpr float kCitySize = 500;       // m, the ground spans 0..500 on x and z
constexpr float kGroundMargin = 1;     // m a car keeps inside the ground's edge
constexpr float kStreetHalfWidth = 7;  // m from a centre line to the kerb
constexpr float kSidewalk = 3;         // m beyond the kerb
// At 60 frames a second, 3 m in one frame would be 180 m/s.
constexpr float kRespawnJump = 3;      // m in one frame: only a respawn moves a car that far

// Distance on the ground plane; differences in height do not count.
float Flat(engine::Vector3 a, engine::Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The game scene as it loads, with its traffic looked up once.
class CityTrafficTest : public roundtest::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    LoadCity();
    // Tagged objects without a CarAI are passed over, so the tag alone does not put an object in
    // the list.
    for (engine::GameObject* car : engine::GameObject::FindGameObjectsWithTag("TrafficCar")) {
      if (auto* ai = car->GetComponent<taxi::CarAI>()) cars.push_back(ai);
    }
    for (const char* name : kWaypointVehicles) {
      engine::GameObject* vehicle = world.Find(name);
      // A vehicle that is not found is stored as nullptr, which keeps the indices in step with the
      // names. Tests assert on the entry before they use it.
      vehicles.push_back(vehicle ? vehicle->GetComponent<taxi::Traffic_Waypoints>() : nullptr);
    }
  }

  std::vector<taxi::CarAI*> cars;
  std::vector<taxi::Traffic_Waypoints*> vehicles;
};

TEST_F(CityTrafficTest, TrafficCarsStartOnClosedLoopsAlongOpenStreetsFacingTheirNode) {
  ASSERT_GE(cars.size(), 12u);
  const taxi::StreetGraph* graph = world.Find("StreetGraph")->GetComponent<taxi::StreetGraph>();
  for (const taxi::CarAI* ai : cars) {
    const std::string name = ai->gameObject().name();
    ASSERT_GE(ai->path.size(), 4u) << name;
    for (const engine::Transform* node : ai->path) {
      // Ends the test here, because the street lookup below dereferences the node.
      ASSERT_NE(node, nullptr) << name << " has a path node that did not resolve";
      EXPECT_LE(graph->Locate(node->position()).offRoad, kStreetHalfWidth)
          << name << " node " << node->gameObject().name() << " is off the streets";
    }
    // Closed: the last node leads back to the first along a street, not across a block.
    EXPECT_LT(Flat(ai->path.back()->position(), ai->path.front()->position()), 25.0f) << name;
    // Both bounds are asserted because the index is used on the path right below.
    ASSERT_GE(ai->currentPathObj, 0);
    ASSERT_LT(ai->currentPathObj, static_cast<int>(ai->path.size()));
    const engine::Transform& car = ai->transform();
    engine::Vector3 toNode = ai->path[ai->currentPathObj]->position() - car.position();
    // Height is dropped so that a raised node does not spoil the angle. A dot product above 0.9
    // means that the car points within about 26 degrees of its node.
    toNode.y = 0;
    EXPECT_GT(engine::Vector3::Dot(car.forward(), toNode.normalized()), 0.9f)
        << name << " does not face node " << ai->currentPathObj;
  }
}

TEST_F(CityTrafficTest, TheNamedWaypointVehiclesAreCarsOnLoopsLongerThanTheirFirstIndex) {
  world.Frame(kFrame);  // their first waypoint is taken on the first frame
  for (size_t i = 0; i < kWaypointVehicles.size(); ++i) {
    const char* name = kWaypointVehicles[i];
    ASSERT_NE(vehicles[i], nullptr) << name;
    const engine::GameObject& vehicle = vehicles[i]->gameObject();
    EXPECT_EQ(vehicle.layer(), kCarLayer) << name;
    EXPECT_NE(vehicle.GetComponent<engine::Collider>(), nullptr) << name;
    // The first index is chosen by the vehicle's name, so a path with that many nodes or fewer
    // would start it outside the list.
    EXPECT_GT(static_cast<int>(vehicles[i]->path.size()),
              taxi::Traffic_Waypoints::FirstWaypointFor(name))
        << name;
    EXPECT_EQ(vehicles[i]->currentTarget, taxi::Traffic_Waypoints::FirstWaypointFor(name)) << name;
  }
}

TEST_F(CityTrafficTest, SceneryFlocksSpinnersMergedCityAndAChaseCameraThatStaysOff) {
  const auto birds = world.Find("Birds")->GetComponentsInChildren<taxi::BirdsBehaviour>();
  ASSERT_FALSE(birds.empty());
  for (const taxi::BirdsBehaviour* flock : birds) {
    ASSERT_NE(flock->birdsTemplate, nullptr);
    // The template is searched as JSON text, so the script may sit at any depth in it.
    EXPECT_TRUE(flock->birdsTemplate->root->dump().find("DestroyTimerScript") != std::string::npos);
  }
  EXPECT_FALSE(world.Find("SpinningSigns")->GetComponentsInChildren<taxi::Rotate>().empty());
  EXPECT_NE(world.Find("City")->GetComponent<taxi::CombineChildren>(), nullptr);

  engine::GameObject* chase = world.Find("ChaseCamera");
  ASSERT_NE(chase, nullptr);
  EXPECT_NE(chase->GetComponent<taxi::CarCamera>(), nullptr);
  const auto cameras = engine::Camera::allCameras();
  ASSERT_FALSE(cameras.empty());
  // The chase camera's object is in the scene, but its camera must not appear among those listed.
  EXPECT_EQ(std::count(cameras.begin(), cameras.end(), chase->GetComponent<engine::Camera>()), 0)
      << "the chase camera must not draw over the taxi's own";
  EXPECT_EQ(cameras.back()->gameObject().name(), "TaxiCamera");
}

// Five minutes of play with the taxi parked at its start and the round clock held full.
TEST_F(CityTrafficTest, FiveMinutesOfPlayEveryCarLapsInsideTheCityAndVehiclesKeepMoving) {
  // Five minutes at 60 frames a second, 18000 frames.
  constexpr int kFrames = 5 * 60 * 60;
  struct CarRecord {
    engine::Vector3 last;
    int lastNode = 0;
    int advances = 0;
    int respawns = 0;
    // Lows start very high and highs very low, so the first frame replaces them with real
    // positions.
    float lowest = 1e9f;
    float farthestOffRoad = 0;                    // m from the nearest centre line
    engine::Vector3 lowCorner{1e9f, 0, 1e9f};     // m, least x and z reached
    engine::Vector3 highCorner{-1e9f, 0, -1e9f};  // m, greatest x and z reached
  };
  struct VehicleRecord {
    engine::Vector3 last;
    float travelled = 0;  // m
    int freeFrames = 0;   // frames with nothing on the "CAR" layer just ahead
  };
  std::vector<CarRecord> carRecords;
  for (const taxi::CarAI* ai : cars) {
    // Starting from the current position and node keeps the first frame from counting as a jump or
    // an advance.
    carRecords.push_back({ai->transform().position(), ai->currentPathObj});
  }
  std::vector<VehicleRecord> vehicleRecords;
  for (const taxi::Traffic_Waypoints* v : vehicles) {
    ASSERT_NE(v, nullptr);
    vehicleRecords.push_back({v->transform().position()});
  }
  const int carMask = engine::LayerMask::GetMask({taxi::Traffic_Waypoints::kCarLayer});
  const taxi::StreetGraph* graph = world.Find("StreetGraph")->GetComponent<taxi::StreetGraph>();

  for (int frame = 0; frame < kFrames; ++frame) {
    // Written again before each frame, because CarAI does nothing out of play and a round that
    // ended would stop the cars midway.
    SV::currentGameState = SV::GAME_PLAY;
    SV::currentRound_TimeLimit = 200;
    for (size_t i = 0; i < vehicles.size(); ++i) {
      const engine::Transform& t = vehicles[i]->transform();
      engine::RaycastHit hit;
      // Probed before the frame, from the pose the vehicle has as the frame begins, with its own
      // radius, look-ahead and layer. A miss means that nothing was in its way, so it is expected
      // to move.
      if (!engine::Physics::SphereCast(t.position(), vehicles[i]->radius, t.forward(), hit,
                                       taxi::Traffic_Waypoints::kLookAhead, carMask)) {
        ++vehicleRecords[i].freeFrames;
      }
    }
    world.Frame(kFrame);
    for (size_t i = 0; i < cars.size(); ++i) {
      CarRecord& r = carRecords[i];
      const engine::Vector3 p = cars[i]->transform().position();
      // Has to come before r.last is overwritten at the end of the loop body.
      if (Flat(p, r.last) > kRespawnJump) ++r.respawns;
      // Any change of index is one advance, including the wrap from the last node to 0.
      if (cars[i]->currentPathObj != r.lastNode) {
        ++r.advances;
        r.lastNode = cars[i]->currentPathObj;
      }
      r.lowest = std::min(r.lowest, p.y);
      r.farthestOffRoad = std::max(r.farthestOffRoad, graph->Locate(p).offRoad);
      r.lowCorner = {std::min(r.lowCorner.x, p.x), 0, std::min(r.lowCorner.z, p.z)};
      r.highCorner = {std::max(r.highCorner.x, p.x), 0, std::max(r.highCorner.z, p.z)};
      r.last = p;
    }
    for (size_t i = 0; i < vehicles.size(); ++i) {
      const engine::Vector3 p = vehicles[i]->transform().position();
      // Summed frame by frame, because a vehicle on a loop can end close to where it began.
      vehicleRecords[i].travelled += Flat(p, vehicleRecords[i].last);
      vehicleRecords[i].last = p;
    }
  }

  for (size_t i = 0; i < cars.size(); ++i) {
    const CarRecord& r = carRecords[i];
    const std::string name = cars[i]->gameObject().name();
    // Integer division keeps whole laps: 11 advances on a path of 4 nodes are 2 laps.
    const int laps = r.advances / static_cast<int>(cars[i]->path.size());
    // Respawns are printed but have no limit; the checks below judge whether the car lapped and
    // where it went.
    std::printf("%-13s laps %d (%d nodes passed of %zu a lap), respawns %d, %.1f m off centre\n",
                name.c_str(), laps, r.advances, cars[i]->path.size(), r.respawns,
                r.farthestOffRoad);
    EXPECT_GE(laps, 1) << name;
    // The corners hold the extremes of the whole run, so a single frame outside 1..499 m on either
    // axis fails even if the car came back.
    EXPECT_TRUE(r.lowCorner.x > kGroundMargin && r.lowCorner.z > kGroundMargin &&
                r.highCorner.x < kCitySize - kGroundMargin &&
                r.highCorner.z < kCitySize - kGroundMargin)
        << name << " left the city: it reached x " << r.lowCorner.x << ".." << r.highCorner.x
        << ", z " << r.lowCorner.z << ".." << r.highCorner.z;
    EXPECT_GT(r.lowest, -0.5f) << name << " fell through the ground";
    // 7 m to the kerb plus 3 m of sidewalk allow 10 m from the centre line, so a swerve onto the
    // sidewalk passes.
    EXPECT_LE(r.farthestOffRoad, kStreetHalfWidth + kSidewalk) << name << " left the streets";
  }
  for (size_t i = 0; i < vehicles.size(); ++i) {
    const VehicleRecord& r = vehicleRecords[i];
    // The distance covered at full speed in the unblocked frames: a speed of 10 over 9000 such
    // frames at 60 a second gives 1500 m, of which more than 90%, 1350 m, must have been
    // travelled.
    const float freeRun = vehicles[i]->speed * kFrame * static_cast<float>(r.freeFrames);
    std::printf("%-15s travelled %.0f m, free %d of %d frames\n", kWaypointVehicles[i], r.travelled,
                r.freeFrames, kFrames);
    EXPECT_GT(r.travelled, 0.9f * freeRun) << kWaypointVehicles[i] << " stood while unblocked";
    // A vehicle blocked nearly all the time would have a free run close to 0 and pass the distance
    // check easily, so more than half of the frames must be free as well.
    EXPECT_GT(r.freeFrames, kFrames / 2) << kWaypointVehicles[i] << " blocked most of the time";
  }
}

}  // namespace
