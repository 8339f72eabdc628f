#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace taxi {

// Releases a copy of a bird flock now and then at its own place; off on low-end devices.
class BirdsBehaviour : public engine::Behaviour {
  TAXI_COMPONENT(BirdsBehaviour)

 public:
  static constexpr int kFirstFlockFrom = 2;  // s of game time, first draw, inclusive
  static constexpr int kFirstFlockTo = 4;    // s, inclusive
  static constexpr int kNextFlockFrom = 5;   // s after a release, inclusive
  static constexpr int kNextFlockTo = 19;    // s, inclusive

  std::shared_ptr<engine::Template> birdsTemplate;
  float birdTimer = 0;  // s of game time of the next release

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
};

}  // namespace taxi
