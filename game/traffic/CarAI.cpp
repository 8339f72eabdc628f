#include "game/traffic/CarAI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

namespace {
constexpr float kMetresPerSecondToKmh = 3.6f;
constexpr float kReverseBelowSpeed = 2;     // m/s
constexpr float kRespawnBelowSpeed = 0.2f;  // m/s
constexpr float kRespawnLift = 2;           // m, once when upright, once more when placed
// The steered wheels' straight-ahead angle on their rear-axle mounting.
constexpr float kStraightAhead = 180;
}  // namespace

void CarAI::Reflect(engine::Reflector& r) {
  r.Field("centerOfMass", centerOfMass);
  r.Field("path", path);
  r.Field("maxSteer", maxSteer);
  r.Field("wheelFL", wheelFL);
  r.Field("wheelFR", wheelFR);
  r.Field("wheelRL", wheelRL);
  r.Field("wheelRR", wheelRR);
  r.Field("distFromPath", distFromPath);
  r.Field("maxTorque", maxTorque);
  r.Field("topSpeed", topSpeed);
  r.Field("decellarationSpeed", decellarationSpeed);
  r.Field("inSector", inSector);
  r.Field("sensorLength", sensorLength);
  r.Field("frontSensorStartPoint", frontSensorStartPoint);
  r.Field("frontSensorSideDist", frontSensorSideDist);
  r.Field("frontSensorsAngle", frontSensorsAngle);
  r.Field("sidewaySensorLength", sidewaySensorLength);
  r.Field("avoidSpeed", avoidSpeed);
  r.Field("waitToReverse", waitToReverse);
  r.Field("reverFor", reverFor);
  r.Field("respawnWait", respawnWait);
  r.Field("currentPathObj", currentPathObj);
  r.Field("currentSpeed", currentSpeed);
  r.Field("flag", flag);
  r.Field("reversing", reversing);
  r.Field("reverCounter", reverCounter);
  r.Field("respawnCounter", respawnCounter);
}

void CarAI::Start() {
  rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  if (rigidbody) rigidbody->SetCenterOfMass(centerOfMass);
}

bool CarAI::HasWheels() const {
  return wheelFL && wheelFR && wheelRL && wheelRR;
}

void CarAI::Update() {
  if (Controller_StaticValues::currentGameState != Controller_StaticValues::GAME_PLAY) return;
  // A car without its body, wheels or path is broken scene data: it stands still rather
  // than failing every frame.
  if (!rigidbody || !HasWheels() || path.empty()) return;
  if (flag == 0) GetSteer();
  Move();
  Sensors();
  Respawn();
}

void CarAI::SetSteer(float degrees) {
  wheelFL->steerAngle = degrees;
  wheelFR->steerAngle = degrees;
}

void CarAI::SetBrake(float torque) {
  wheelRL->brakeTorque = torque;
  wheelRR->brakeTorque = torque;
}

void CarAI::GetSteer() {
  if (currentPathObj < 0 || currentPathObj >= static_cast<int>(path.size())) currentPathObj = 0;
  target = path[currentPathObj];
  if (!target) return;
  const engine::Vector3 own = transform().position();
  const engine::Vector3 node = target->position();
  const engine::Vector3 local = transform().InverseTransformPoint({node.x, own.y, node.z});
  const float distance = local.magnitude();
  const float side = distance > 0 ? local.x / distance : 0;
  SetSteer(kStraightAhead - maxSteer * side);
  if (distance <= distFromPath) {
    ++currentPathObj;
    if (currentPathObj >= static_cast<int>(path.size())) currentPathObj = 0;
  }
}

void CarAI::Move() {
  currentSpeed = engine::Mathf::Round(rigidbody->velocity().magnitude() * kMetresPerSecondToKmh);
  if (inSector) return;
  if (currentSpeed <= topSpeed) {
    const float torque = reversing ? -maxTorque : maxTorque;
    wheelRL->motorTorque = torque;
    wheelRR->motorTorque = torque;
    SetBrake(0);
  } else {
    wheelRL->motorTorque = 0;
    wheelRR->motorTorque = 0;
    SetBrake(decellarationSpeed);
  }
}

bool CarAI::Cast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit,
                 float length) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::current();
  // Every layer: the taxi's follow camera moves the taxi onto the layer that casts skip by
  // default, and a traffic car must still stop behind it. Zones and time bonuses are triggers
  // that cars drive through, so they are not seen.
  return physics &&
         physics->Raycast(origin, direction, hit, length, engine::LayerMask::kAllLayers, false);
}

bool CarAI::IsObstacle(bool hit, const engine::RaycastHit& info) {
  return hit && info.tag() != kTerrainTag;
}

void CarAI::Sensors() {
  const engine::Transform& t = transform();
  const engine::Vector3 position = t.position();
  const engine::Vector3 forward = t.forward();
  const engine::Vector3 right = t.right();
  const engine::Vector3 up = t.up();
  const engine::Vector3 centre = position + forward * frontSensorStartPoint;
  const engine::Vector3 centreRight = centre + right * frontSensorSideDist;
  const engine::Vector3 centreLeft = centre - right * frontSensorSideDist;
  const engine::Vector3 angledRight =
      engine::Quaternion::AngleAxis(frontSensorsAngle, up) * forward;
  const engine::Vector3 angledLeft =
      engine::Quaternion::AngleAxis(-frontSensorsAngle, up) * forward;

  engine::RaycastHit hit;
  float sensitivity = 0;
  flag = 0;

  // Ray 1, straight ahead: brakes for an obstacle, releases the brake on a clear road.
  engine::RaycastHit ahead;
  const bool sawAhead = Cast(centre, forward, ahead, sensorLength);
  if (sawAhead) {
    if (IsObstacle(true, ahead)) {
      ++flag;
      SetBrake(decellarationSpeed);
    }
  } else {
    SetBrake(0);
  }
  // Rays 2 and 3, front right; the angled ray only when the straight one saw nothing at all.
  if (Cast(centreRight, forward, hit, sensorLength)) {
    if (IsObstacle(true, hit)) {
      ++flag;
      sensitivity = -1;
    }
  } else if (IsObstacle(Cast(centreRight, angledRight, hit, sensorLength), hit)) {
    ++flag;
    sensitivity = -0.5f;
  }
  // Rays 4 and 5, front left.
  if (Cast(centreLeft, forward, hit, sensorLength)) {
    if (IsObstacle(true, hit)) {
      ++flag;
      sensitivity += 1;
    }
  } else if (IsObstacle(Cast(centreLeft, angledLeft, hit, sensorLength), hit)) {
    ++flag;
    sensitivity += 0.5f;
  }
  // Rays 6 and 7, sideways.
  if (IsObstacle(Cast(position, right, hit, sidewaySensorLength), hit)) {
    ++flag;
    sensitivity -= 0.5f;
  }
  if (IsObstacle(Cast(position, -right, hit, sidewaySensorLength), hit)) {
    ++flag;
    sensitivity += 0.5f;
  }
  // Ray 8: a head-on obstacle that the side rays cannot place is passed by its surface. It
  // looks where ray 1 did, in the same instant, so ray 1's answer is its answer.
  if (sensitivity == 0 && IsObstacle(sawAhead, ahead)) {
    sensitivity = ahead.normal.x < 0 ? -1.0f : 1.0f;
  }

  Reverse(sensitivity);
  if (flag != 0) AvoidSteer(sensitivity);
}

void CarAI::Reverse(float& sensitivity) {
  const float speed = rigidbody->velocity().magnitude();
  if (!reversing) {
    if (speed < kReverseBelowSpeed) {
      reverCounter += engine::Time::deltaTime;
      if (reverCounter >= waitToReverse) {
        reverCounter = 0;
        reversing = true;
      }
    } else {
      reverCounter = 0;
    }
  }
  if (reversing) {
    sensitivity = -sensitivity;
    reverCounter += engine::Time::deltaTime;
    if (reverCounter >= reverFor) {
      reverCounter = 0;
      reversing = false;
    }
  }
}

void CarAI::AvoidSteer(float senstivity) {
  SetSteer(kStraightAhead - avoidSpeed * senstivity);
}

void CarAI::Respawn() {
  if (rigidbody->velocity().magnitude() >= kRespawnBelowSpeed) return;
  respawnCounter += engine::Time::deltaTime;
  if (respawnCounter < respawnWait) return;

  engine::Transform& t = transform();
  t.SetRotation(engine::Quaternion::identity());
  t.SetPosition(t.position() + engine::Vector3::up() * kRespawnLift);
  const int previous = currentPathObj == 0 ? static_cast<int>(path.size()) - 1 : currentPathObj - 1;
  if (const engine::Transform* node = path[previous]) {
    // Onto the previous node itself, so the car comes back on its road, raised clear of it.
    const engine::Vector3 raised = t.position();
    const engine::Vector3 nodePosition = node->position();
    t.SetPosition({nodePosition.x, raised.y + kRespawnLift, nodePosition.z});
  }
  respawnCounter = 0;
  const engine::Vector3 euler = t.localEulerAngles();
  t.SetLocalEulerAngles({euler.x, euler.y, 0});
}

void CarAI::OnCollisionEnter(const engine::Collision& collision) {
  // The taxi's colliders sit on child objects of "Car", so its body's object counts too.
  const bool taxiCollider = collision.gameObject && collision.gameObject->name() == kTaxiName;
  const bool taxiBody =
      collision.rigidbody && collision.rigidbody->gameObject().name() == kTaxiName;
  if (!taxiCollider && !taxiBody) return;
  Controller_StaticValues::currentScore += static_cast<int>(kCollisionBonus);
  Controller_StaticValues::OfferScorePrompt(kCollisionBonus);
}

TAXI_REGISTER_COMPONENT(CarAI);

}  // namespace taxi
