#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace taxi {

// Slides a scenery vehicle along a loop of waypoints through its transform, turning smoothly
// towards the current one, and waits while a car ("CAR" layer) is right in front of it. Runs
// in every game state.
class Traffic_Waypoints : public engine::Behaviour {
  TAXI_COMPONENT(Traffic_Waypoints)

 public:
  static constexpr const char* kCarLayer = "CAR";
  static constexpr float kLookAhead = 1;  // m swept by the sphere ahead

  std::vector<engine::Transform*> path;  // the loop, in driving order
  float minimumDistance = 2;             // m, horizontal
  float speed = 5;                       // m/s
  float rotationSpeed = 5;               // 1/s, share of the remaining turn per second
  float radius = 2;                      // m, of the sphere that looks for a car ahead
  int currentTarget = 0;

  // The first waypoint of the city's named vehicles; -1 for any other name.
  static int FirstWaypointFor(std::string_view objectName);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void LateUpdate() override;

 private:
  void GetTarget();
  void Steer();
  void Move();
  // The current waypoint at the vehicle's own height.
  engine::Vector3 FlatTarget() const;
};

}  // namespace taxi
