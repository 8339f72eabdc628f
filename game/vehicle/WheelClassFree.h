#pragma once

#include <memory>

#include "engine/core/Reflector.h"
#include "engine/core/Vector3.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"

namespace taxi {

// One wheel: its model, its collider and what it receives; the last six fields are written
// by the controller while it runs.
struct WheelClassFree {
  engine::Transform* wheelMesh = nullptr;          // visible model, posed from the collider
  engine::WheelCollider* wheelCollider = nullptr;  // the physics wheel
  bool wheelDrive = true;                          // receives drive torque and engine braking
  bool wheelHandBrake = true;                      // receives the hand-brake torque
  float skidMarkShift = 0;                         // m, sideways offset of this wheel's skid mark
  bool wheelTurn = false;                          // steered wheel

  engine::Vector3 wheelWorldPosition;          // world position of the posed model
  std::shared_ptr<engine::Mesh> rendSKDmarks;  // this wheel's skid-mark mesh
  bool generateSkidBool = false;               // a skid mark was laid last frame
  float wheelColliderRPM = 0;                  // rpm this frame
  float forwardSkid = 0;                       // |forward slip| of the ground hit
  float sidewaysSkid = 0;                      // |sideways slip| of the ground hit

  void Reflect(engine::Reflector& r) {
    r.Field("wheelMesh", wheelMesh);
    r.Field("wheelCollider", wheelCollider);
    r.Field("wheelDrive", wheelDrive);
    r.Field("wheelHandBrake", wheelHandBrake);
    r.Field("skidMarkShift", skidMarkShift);
    r.Field("wheelTurn", wheelTurn);
  }
};

}  // namespace taxi
