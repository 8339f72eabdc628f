#pragma once

#include <array>

#include "engine/core/Reflector.h"
#include "game/vehicle/WheelClassFree.h"

namespace taxi {

// The four wheels, always taken in the order right front, left front, right rear, left rear.
struct VehicleWheelsClassFree {
  int wheelMass = 100;  // kg, kept for the scene data; nothing reads it
  WheelClassFree rightFrontWheel;
  WheelClassFree leftFrontWheel;
  WheelClassFree rightRearWheel;
  WheelClassFree leftRearWheel;

  std::array<WheelClassFree*, 4> InOrder() {
    return {&rightFrontWheel, &leftFrontWheel, &rightRearWheel, &leftRearWheel};
  }

  void Reflect(engine::Reflector& r) {
    r.Field("wheelMass", wheelMass);
    r.Field("rightFrontWheel", rightFrontWheel);
    r.Field("leftFrontWheel", leftFrontWheel);
    r.Field("rightRearWheel", rightRearWheel);
    r.Field("leftRearWheel", leftRearWheel);
  }
};

}  // namespace taxi
