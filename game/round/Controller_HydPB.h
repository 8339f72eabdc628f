#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// A hydrant ("hydrant") or post box ("PB_upper") that scores once per scene load when the
// taxi hits it.
class Controller_HydPB : public engine::Behaviour {
  TAXI_COMPONENT(Controller_HydPB)

 public:
  static constexpr int kHydrantScore = 20;
  static constexpr int kPostBoxScore = 30;

  bool canScore = true;

  void Reflect(engine::Reflector& r) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace taxi
