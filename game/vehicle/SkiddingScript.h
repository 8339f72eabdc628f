#pragma once

#include <array>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"

namespace taxi {

// Sits beside a wheel collider: lays short-lived mark segments and spawns a skid sound while
// the wheel slides hard sideways or spins up from a launch. Works only in GAME_PLAY.
class SkiddingScript : public engine::Behaviour {
  TAXI_COMPONENT(SkiddingScript)

 public:
  static constexpr float kMarkLifetime = 7;  // s, how long a segment stays

  float currentFrictionValue = 0;            // |sideways slip| this frame
  float skidAt = 7.5f;                       // sideways slip from which the wheel skids
  float soundEmition = 15;                   // 1/s, how fast the sound wait runs down
  float soundWait = 0;                       // time left before the next skid sound (units of 1)
  engine::GameObject* skidSound = nullptr;   // template of the spawned skid-sound object
  engine::GameObject* skidSmoke = nullptr;   // smoke object placed under the wheel at start
  float smokeDepth = 0.4f;                   // m below the wheel
  float markWidth = 0.2f;                    // m, half width of a segment
  bool startSkid = false;                    // allow launch marks and sounds
  int skidding = 0;                          // 1 while a run of segments continues
  std::array<engine::Vector3, 2> lastPos{};  // far corners of the last segment
  std::shared_ptr<engine::Material> skidMaterial;  // segment material (a dark one when unset)
  float vertical = 0;                              // own throttle estimate, -1..1
  float horizontal = 0;                            // kept for the scene data; nothing reads it
  int isSound = 0;                                 // copy of the "isSound" preference

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

  // The mark object laid last (tests, debugging); null before the first.
  engine::GameObject* lastMark() const { return lastMark_; }

 private:
  void LaySegment();
  engine::GameObject* lastMark_ = nullptr;
};

}  // namespace taxi
