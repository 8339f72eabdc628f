#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Reflector.h"
#include "game/vehicle/AerodynamicAdjustmentClassFree.h"
#include "game/vehicle/StabilizeTurnsClassFree.h"

namespace taxi {

// Mass, start and handling of the vehicle.
struct VehicleAdjustmentClassFree {
  bool startOn = true;     // the engine starts by itself 1.5 s after set-up
  int vehicleMass = 2000;  // kg, body mass; scales brake torques and stabilising forces
  StabilizeTurnsClassFree improveControl;
  AerodynamicAdjustmentClassFree _aerodynamics;
  engine::Transform* centerOfMass = nullptr;  // when set, the body's centre of mass sits here
  engine::GameObject* volant = nullptr;       // steering-wheel model turned with the steering
  // Steering-angle factor over mph.
  engine::AnimationCurve angle_x_Velocity{{0, 1}, {500, 0.8f}};

  void Reflect(engine::Reflector& r) {
    r.Field("startOn", startOn);
    r.Field("vehicleMass", vehicleMass);
    r.Field("improveControl", improveControl);
    r.Field("_aerodynamics", _aerodynamics);
    r.Field("centerOfMass", centerOfMass);
    r.Field("volant", volant);
    r.Field("angle_x_Velocity", angle_x_Velocity);
  }
};

}  // namespace taxi
