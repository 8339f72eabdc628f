#pragma once

namespace engine {
class Collider;
}

namespace taxi {

// How the zones recognise the taxi standing in them: the collider sits on a child of the root
// object "Car", whose rigid body moves slower than 1 m/s.
class StoppedTaxi {
 public:
  static constexpr const char* kTaxiName = "Car";
  static constexpr float kStopSpeed = 1;  // m/s, the taxi counts as stopped below it

  static bool IsPartOf(const engine::Collider& collider);
};

}  // namespace taxi
