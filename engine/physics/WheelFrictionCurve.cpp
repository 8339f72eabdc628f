/*
 * Maps a slip to a grip coefficient with two eased pieces and a flat tail, the same for either
 * sign of slip.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float value;
  if (s <= 0) {
    value = 0;
  } else if (s < extremumSlip) {
    // Ease-out rise: steep at small slip, flat at the peak.
    float t = s / extremumSlip;
    value = extremumValue * t * (2 - t);
  } else if (s < asymptoteSlip) {
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    // Zero slope at both ends, so the pieces join without a kink; by default slip 0.6 gives t =
    // 0.5 and value 0.75.
    float smooth = t * t * (3 - 2 * t);
    value = extremumValue + (asymptoteValue - extremumValue) * smooth;
  } else {
    value = asymptoteValue;
  }
  return value * stiffness;
}

float WheelFrictionCurve::Peak() const {
  return std::max(extremumValue, asymptoteValue) * stiffness;
}

}  // namespace engine
