#pragma once

#include "engine/core/Reflector.h"

namespace engine {

// Tyre grip over slip: rises from 0 to the extremum, falls to the asymptote and stays there.
// Values are multiples of the wheel's load; stiffness scales the whole curve.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    // slip of the peak grip (slip ratio or radians, see WheelHit)
  float extremumValue = 1;      // grip at the peak, x load
  float asymptoteSlip = 0.8f;   // slip from which the grip stays at the asymptote value
  float asymptoteValue = 0.5f;  // grip of a fully sliding tyre, x load
  float stiffness = 1;          // multiplier of the curve

  // Grip coefficient at the slip magnitude |slip|, stiffness included.
  float Evaluate(float slip) const;
  // Largest value on the curve, stiffness included.
  float Peak() const;

  void Reflect(Reflector& r) {
    r.Field("extremumSlip", extremumSlip);
    r.Field("extremumValue", extremumValue);
    r.Field("asymptoteSlip", asymptoteSlip);
    r.Field("asymptoteValue", asymptoteValue);
    r.Field("stiffness", stiffness);
  }
};

}  // namespace engine
