#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace taxi {

class ZorvikVehicleControllerFree;

// The taxi's own game rules beside its driving model: paint and tyres from the garage, the
// quieter music, the distance and crash counters, the jump bonus, sparks and impact sounds.
class CarControleScript : public engine::Behaviour {
  TAXI_COMPONENT(CarControleScript)

 public:
  std::vector<int> gearRatio;                        // kept for the scene data; nothing reads it
  std::shared_ptr<engine::Template> spark;           // copied to each contact point
  std::shared_ptr<engine::Template> collisionSound;  // plays the impact sound by itself
  bool isJump = false;
  float jumpStartTime = 0;    // s of play clock when the taxi left the ground
  float jumpEndTime = 0;      // s of play clock when it landed last
  float distToGround = 0.5f;  // m, from the taxi's origin to the ground on its wheels
  float dis = 0;              // kept for the scene data; nothing reads it
  int isSound = 0;            // 1 = impact sounds are spawned; the "isSound" preference
  engine::Rigidbody* rigidbody = nullptr;
  ZorvikVehicleControllerFree* mS = nullptr;
  engine::Vector3 centerOfMass;  // kept for the scene data; nothing reads it
  // m driven since the last whole metre was counted: a frame at 60 fps covers well under a
  // metre, so the fraction carries over instead of being dropped.
  float distanceCarried = 0;

  static constexpr float kMusicVolume = 0.1f;
  static constexpr float kMinimumAirTime = 0.5f;  // s, shorter hops earn nothing
  static constexpr float kBonusPerSecond = 20;    // score per second in the air

  // Score for an air time; 0 up to half a second.
  static int JumpBonus(float airSeconds);
  // Adds a frame's metres to `carried` and takes the whole metres out of it.
  static int TakeWholeMetres(float& carried, float metres);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Paint();
};

}  // namespace taxi
