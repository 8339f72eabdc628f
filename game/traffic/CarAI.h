#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace engine {
struct RaycastHit;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace taxi {

// A computer-driven traffic car on four wheel colliders: drives a closed loop of path nodes,
// holds a top speed, steers away from what its rays see ahead and beside it, backs up when
// stuck and puts itself back near its path when it has stood still too long. A hit on the
// player's taxi earns the player 50 points. Runs only while the game is in play.
//
// The steered wheels take the path angle as 180 - maxSteer x (sideways share of the node), so
// their colliders are mounted where that angle turns the car towards the node: on the car's
// rear axle (see assets/templates/TrafficCar.json). Avoidance uses the same frame,
// 180 - avoidSpeed x sensitivity, so a hit on the right still turns the car left.
class CarAI : public engine::Behaviour {
  TAXI_COMPONENT(CarAI)

 public:
  // Declared input channels of the traffic cars; nothing reads or writes them.
  static inline float vertical = 0;
  static inline float horizontal = 0;

  static constexpr float kCollisionBonus = 50;  // points for hitting the taxi
  static constexpr const char* kTaxiName = "Car";
  static constexpr const char* kTerrainTag = "Terrain";

  engine::Vector3 centerOfMass;              // m, in the car's local space
  std::vector<engine::Transform*> path;      // the loop of nodes, in driving order
  float maxSteer = 15;                       // degrees, path-steering gain
  engine::WheelCollider* wheelFL = nullptr;  // steered
  engine::WheelCollider* wheelFR = nullptr;  // steered
  engine::WheelCollider* wheelRL = nullptr;  // driven and braked
  engine::WheelCollider* wheelRR = nullptr;  // driven and braked
  float distFromPath = 20;                   // m, a node this close counts as reached
  float maxTorque = 50;                      // N·m on each rear wheel
  float topSpeed = 150;                      // km/h
  float decellarationSpeed = 10;             // N·m, brake torque on each rear wheel
  bool inSector = false;                     // leaves motor and brake torques alone while true
  float sensorLength = 5;                    // m, forward rays
  float frontSensorStartPoint = 5;           // m ahead of the car's origin
  float frontSensorSideDist = 5;             // m, side offset of the left and right forward rays
  float frontSensorsAngle = 30;              // degrees, turn of the angled rays
  float sidewaySensorLength = 5;             // m
  float avoidSpeed = 10;                     // degrees per unit of sensitivity
  float waitToReverse = 2;                   // s slow before a reversing spell
  float reverFor = 1.5f;                     // s, length of a reversing spell
  float respawnWait = 5;                     // s nearly still before a respawn

  // Run-time state.
  int currentPathObj = 0;
  engine::Transform* target = nullptr;
  float currentSpeed = 0;  // km/h, whole number
  int flag = 0;            // rays that hit an obstacle in the last sensor pass
  bool reversing = false;
  float reverCounter = 0;    // s
  float respawnCounter = 0;  // s
  engine::Rigidbody* rigidbody = nullptr;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void GetSteer();
  void Move();
  void Sensors();
  void Reverse(float& sensitivity);
  void AvoidSteer(float senstivity);
  void Respawn();
  // One sensor ray: the nearest solid collider on any layer within `length` m.
  static bool Cast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit,
                   float length);
  // An obstacle is any hit whose object is not tagged "Terrain".
  static bool IsObstacle(bool hit, const engine::RaycastHit& info);
  void SetSteer(float degrees);
  void SetBrake(float torque);
  bool HasWheels() const;
};

}  // namespace taxi
