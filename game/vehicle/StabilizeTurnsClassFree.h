#pragma once

#include "engine/core/Reflector.h"

namespace taxi {

// Handling aids on top of the wheel colliders' own grip.
struct StabilizeTurnsClassFree {
  float tireSlipsFactor = 0.85f;  // x, scale of the computed tyre slips and tyre forces
  float helpToTurn = 0.35f;  // m, forward shift of the lateral force point when counter-steering
  float helpToStraightenOut =
      0.1f;             // x lever, raise of the lateral force point along the wheel's up axis
  float downForce = 2;  // base of the speed-dependent aid down-force (x mass, N)

  void Reflect(engine::Reflector& r) {
    r.Field("tireSlipsFactor", tireSlipsFactor);
    r.Field("helpToTurn", helpToTurn);
    r.Field("helpToStraightenOut", helpToStraightenOut);
    r.Field("downForce", downForce);
  }
};

}  // namespace taxi
