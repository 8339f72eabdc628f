#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A pick-up zone: the taxi stopping in it boards one customer and opens the matching
// drop-off zone; then the zone switches itself off.
class Controller_CustomerLocation : public engine::Behaviour {
  TAXI_COMPONENT(Controller_CustomerLocation)

 public:
  static constexpr float kArrowSpin = 50;  // degrees/s

  // The pick-up number: below 1000 short range, below 2000 mid, below 3000 long.
  int id = 0;
  // Guards against a second boarding by another of the taxi's colliders in the same step.
  bool isNew = false;
  engine::Transform* arrowRed = nullptr;  // the child "arrow_red", found on the first frame

  void onDisable() { isNew = false; }

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  // Boards a customer when `other` is part of the stopped taxi.
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace taxi
