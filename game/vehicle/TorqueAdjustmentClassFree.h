#pragma once

#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Reflector.h"

namespace taxi {

// Engine and gearbox tuning. Every speed here is in mph (body m/s x 2.237), whatever the
// field name says. The tables always hold 12 rows; only `numberOfGears` of them are used.
struct TorqueAdjustmentClassFree {
  int maxVelocityKMh = 250;  // mph, no drive torque above it; scales drag and extra gravity
  float engineTorque = 3;    // x 500 N·m, drive torque multiplier
  int numberOfGears = 6;     // forward gears in use (1..12)
  float speedOfGear = 1.5f;  // scale of every gear-table speed and of the curves' time axis
  // Extra torque factor per forward gear (row = gear - 1).
  std::vector<float> manualAdjustmentOfTorques = {1.1f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Torque factor per gear over mph / speedOfGear; row 0 also serves reverse.
  std::vector<engine::AnimationCurve> gears = DefaultGearCurves();
  // mph / speedOfGear: lower, shift reference and upper speed of each forward gear.
  std::vector<int> minVelocityGears = {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165};
  std::vector<int> idealVelocityGears = {10, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180};
  std::vector<int> maxVelocityGears = {30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195};

  static std::vector<engine::AnimationCurve> DefaultGearCurves() {
    std::vector<engine::AnimationCurve> curves = {
        engine::AnimationCurve{{0, 1.5f}, {10, 2}, {30, 0}},
        engine::AnimationCurve{{0, 0.2f}, {30, 1}, {45, 0}},
        engine::AnimationCurve{{0, 0.2f}, {45, 1}, {60, 0}},
    };
    for (int row = 3; row < 12; ++row) {
      float n = static_cast<float>(row);
      curves.push_back(
          engine::AnimationCurve{{15 * n - 30, 0}, {15 * n + 15, 1}, {15 * n + 30, 0}});
    }
    return curves;
  }

  void Reflect(engine::Reflector& r) {
    r.Field("maxVelocityKMh", maxVelocityKMh);
    r.Field("engineTorque", engineTorque);
    r.Field("numberOfGears", numberOfGears);
    r.Field("speedOfGear", speedOfGear);
    r.Field("manualAdjustmentOfTorques", manualAdjustmentOfTorques);
    r.Field("gears", gears);
    r.Field("minVelocityGears", minVelocityGears);
    r.Field("idealVelocityGears", idealVelocityGears);
    r.Field("maxVelocityGears", maxVelocityGears);
  }
};

}  // namespace taxi
