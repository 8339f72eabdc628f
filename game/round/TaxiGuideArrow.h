#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace taxi {

class Controller_ArrowDirection;

// The guide arrow riding on the taxi. While a wave is on it gives the arrow's
// Controller_ArrowDirection (on the same object, a child of the taxi) its two targets: the open
// drop-off nearest the taxi and the open pick-up nearest it, from the wave's point lists on
// "Controller_PickDrop"; the arrow turns to the drop-off while one is open, else to the
// pick-up. A flat arrow on the taxi would be seen edge on from the follow camera, only a little
// above it, so the arrow's child "Pointer" shows the direction the arrow looks in on a dial
// tilted back towards that camera: ahead points up the screen, right points right.
class TaxiGuideArrow : public engine::Behaviour {
  TAXI_COMPONENT(TaxiGuideArrow)

 public:
  static constexpr const char* kPointerName = "Pointer";

  struct Settings {
    float switchMargin = 20;  // m nearer that another open zone must be to become the target
    float pointerTilt = 60;   // degrees the pointer's dial leans back from level
  };
  Settings settings;

  // The zone of `zones` to aim at from `from`: `current` while it is open and no other open
  // one is more than `margin` nearer, else the nearest open one; null when none is open.
  static engine::Transform* Choose(const std::vector<engine::Transform*>& zones,
                                   engine::Vector3 from, engine::Transform* current, float margin);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  Controller_ArrowDirection* arrow_ = nullptr;
  engine::Transform* pointer_ = nullptr;
  std::vector<engine::Transform*> pickUps_;
  std::vector<engine::Transform*> dropOffs_;
};

}  // namespace taxi
