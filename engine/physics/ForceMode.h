#pragma once

namespace engine {

// How Rigidbody::AddForce and friends read their vector.
enum class ForceMode {
  Force,           // N, spread over the step, scaled by 1/mass
  Impulse,         // N·s, at once, scaled by 1/mass
  Acceleration,    // m/s², spread over the step, mass ignored
  VelocityChange,  // m/s, at once, mass ignored
};

}  // namespace engine
