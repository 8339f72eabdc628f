/*
 * Drives a vehicle by moving its transform along its own forward axis while steering gradually
 * turns that axis towards the current waypoint, so it rounds corners in curves. Each late update
 * checks the target, advances it when close enough, steers, then moves unless a car is ahead. The
 * order matters: steering uses the newly chosen waypoint, and moving uses the new heading.
 */
#include "game/traffic/Traffic_Waypoints.h"

#include <array>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace taxi {

namespace {
// Zero-based indices into the vehicle's path, looked up by exact object name.
constexpr std::array<std::pair<std::string_view, int>, 14> kFirstWaypoints = {{
    {"TrafficCar_1_A", 47},
    {"TrafficCar_1_B", 24},
    {"TrafficCar_1_C", 14},
    {"TrafficCar_2_A", 19},
    {"TrafficCar_2_B", 14},
    {"TrafficCar_2_C", 4},
    {"TrafficCar_3_A", 5},
    {"TrafficCar_3_B", 13},
    {"TrafficCar_3_C", 19},
    {"TrafficCar_4_A", 11},
    {"TrafficCar_4_B", 5},
    {"TrafficCar_4_C", 14},
    {"van_A", 26},
    {"van_B", 1},
}};
}  // namespace

int Traffic_Waypoints::FirstWaypointFor(std::string_view objectName) {
  for (const auto& [name, index] : kFirstWaypoints) {
    if (name == objectName) return index;
  }
  return -1;
}

void Traffic_Waypoints::Reflect(engine::Reflector& r) {
  r.Field("path", path);
  r.Field("minimumDistance", minimumDistance);
  r.Field("speed", speed);
  r.Field("rotationSpeed", rotationSpeed);
  r.Field("radius", radius);
  r.Field("currentTarget", currentTarget);
}

void Traffic_Waypoints::Start() {
  // Only listed names override currentTarget; other vehicles keep the value they already have.
  if (const int first = FirstWaypointFor(gameObject().name()); first >= 0) currentTarget = first;
}

void Traffic_Waypoints::LateUpdate() {
  // A loop shorter than the first index is scene data gone wrong: drive from waypoint 0.
  if (currentTarget < 0 || currentTarget >= static_cast<int>(path.size())) currentTarget = 0;
  // The empty test must come first, since index 0 is out of range in an empty path. An unset
  // waypoint halts the vehicle.
  if (path.empty() || !path[currentTarget]) return;
  GetTarget();
  // GetTarget may have stepped on to an unset entry, which Steer would dereference.
  if (!path[currentTarget]) return;
  Steer();
  Move();
}

// Using the vehicle's height keeps distances horizontal and stops it pitching towards higher or
// lower waypoints.
engine::Vector3 Traffic_Waypoints::FlatTarget() const {
  const engine::Vector3 waypoint = path[currentTarget]->position();
  return {waypoint.x, transform().position().y, waypoint.z};
}

void Traffic_Waypoints::GetTarget() {
  if (engine::Vector3::Distance(transform().position(), FlatTarget()) < minimumDistance) {
    ++currentTarget;
    // After the last waypoint the loop closes: in a path of 48, 47 is followed by 0.
    if (currentTarget >= static_cast<int>(path.size())) currentTarget = 0;
  }
}

void Traffic_Waypoints::Steer() {
  const engine::Vector3 toTarget = FlatTarget() - transform().position();
  // A zero vector has no direction to look along.
  if (toTarget.magnitude() <= 0) return;
  const engine::Quaternion wanted = engine::Quaternion::LookRotation(toTarget.normalized());
  // A 0.02 s frame turns it by 0.1 of the remaining angle; a 0.3 s frame would give 1.5 and is
  // held to 1.
  const float fraction = engine::Mathf::Clamp01(engine::Time::deltaTime * rotationSpeed);
  transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(), wanted, fraction));
}

void Traffic_Waypoints::Move() {
  engine::RaycastHit hit;
  const int carMask = engine::LayerMask::GetMask({kCarLayer});
  const engine::Vector3 forward = transform().forward();
  if (engine::Physics::SphereCast(transform().position(), radius, forward, hit, kLookAhead,
                                  carMask)) {
    // Only the movement is skipped, so a waiting vehicle still turns towards its waypoint.
    return;
  }
  // The forward vector is already in world space; a local translation would apply the rotation
  // twice.
  transform().Translate(forward * speed * engine::Time::deltaTime, engine::Space::World);
}

TAXI_REGISTER_COMPONENT(Traffic_Waypoints);

}  // namespace taxi
