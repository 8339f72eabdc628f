#pragma once

#include "engine/core/Color.h"
#include "engine/core/Reflector.h"

namespace taxi {

// The look of the skid marks and how easily they start.
struct VehicleSkidMarksClassFree {
  float standardBrandWidth = 0.3f;  // m, mark width before the vehicle's scale
  float sensibility = 2;            // higher starts marks (and skid sound) at smaller slips
  // Mark colour; its alpha is unused (each mark sets its own).
  engine::Color standardColor{0.15f, 0.15f, 0.15f, 0};

  void Reflect(engine::Reflector& r) {
    r.Field("standardBrandWidth", standardBrandWidth);
    r.Field("sensibility", sensibility);
    r.Field("standardColor", standardColor);
  }
};

}  // namespace taxi
