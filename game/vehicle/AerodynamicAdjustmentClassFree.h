#pragma once

#include "engine/core/Reflector.h"

namespace taxi {

// Down-force and the additional downward pull.
struct AerodynamicAdjustmentClassFree {
  bool extraGravity = true;           // apply the additional downward force
  float feelingHeavy = 1;             // x, scale of the anti-roll forces
  float downForceAngleFactor = 0.2f;  // lower bound of the inclination factor (0..1)
  float verticalDownForce = 0.8f;     // x, speed-dependent down-force factor
  int minDownForceValue = 2;          // N per kg of mass, down-force at rest

  void Reflect(engine::Reflector& r) {
    r.Field("extraGravity", extraGravity);
    r.Field("feelingHeavy", feelingHeavy);
    r.Field("downForceAngleFactor", downForceAngleFactor);
    r.Field("verticalDownForce", verticalDownForce);
    r.Field("minDownForceValue", minDownForceValue);
  }
};

}  // namespace taxi
