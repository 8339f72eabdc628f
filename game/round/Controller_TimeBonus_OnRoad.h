#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
struct Template;
}

namespace taxi {

// A time bonus lying on the road: driving through it adds seconds to the round; it hides and
// comes back after a minute of play.
class Controller_TimeBonus_OnRoad : public engine::Behaviour {
  TAXI_COMPONENT(Controller_TimeBonus_OnRoad)

 public:
  static constexpr float kBonusSeconds = 10;  // s added to the round
  static constexpr float kSpin = 50;          // degrees/s

  float regenrateTime = 60;                     // s of play clock at which it may reappear
  float regenrateTime_Gap = 60;                 // s of play until it reappears
  std::shared_ptr<engine::Template> hitEffect;  // spawned where the bonus is taken

  void Reflect(engine::Reflector& r) override;
  void LateUpdate() override;
  // Brings a taken bonus back once the play clock has reached its time.
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SetShown(bool shown);
};

}  // namespace taxi
