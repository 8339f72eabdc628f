// Engine torque and the automatic gearbox.
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Mathf;

namespace {

// Scales a table entry by speedOfGear to get a speed. The row is clamped, so a gear past the end
// of the table uses its last entry: row 7 of a five-entry table reads index 4. An empty table
// gives 0.
float TableSpeed(const std::vector<int>& table, int row, float speedOfGear) {
  if (table.empty()) return 0;
  row = Mathf::Clamp(row, 0, static_cast<int>(table.size()) - 1);
  return speedOfGear * static_cast<float>(table[row]);
}

// Unlike TableSpeed, a row with no entry gives 0 and not the nearest one, so a gear without its
// own curve delivers no torque. The speed is divided by speedOfGear before the lookup: with a
// scale of 2, 80 km/h is read at 40 on the curve. The scale must not be zero.
float GearCurve(const TorqueAdjustmentClassFree& torque, int row, float kmh) {
  if (row < 0 || row >= static_cast<int>(torque.gears.size())) return 0;
  return torque.gears[row].Evaluate(kmh / torque.speedOfGear);
}

}  // namespace

// Works from its arguments alone. It answers in two parts: the gear that applies at once, and the
// delayed changes that RunGearbox hands to StartGearChange. Here v is the vertical input, m the
// average wheel speed and s the speed in km/h.
ZorvikVehicleControllerFree::GearSelection ZorvikVehicleControllerFree::SelectGear(
    const TorqueAdjustmentClassFree& torque, int gear, float v, float m, float s,
    bool changeInProgress) {
  GearSelection result;
  const float k = torque.speedOfGear;
  // Every comparison with an undefined average (NaN: no wheel down) fails.
  if (gear == 0) {
    // Gear 0 is left only while the wheels turn slowly. An average of 0 picks gear 1, -3 picks
    // reverse, and 5 or more either way keeps gear 0.
    if (m >= 0 && m < 5) {
      gear = 1;
    } else if (m > -5 && m < 0) {
      gear = -1;
    }
  }
  // With the pedals released, the rolling direction decides. The gear < 2 test keeps a car
  // coasting in third from being dropped to first here.
  if (m < -0.1f && Mathf::Abs(v) < 0.1f) {
    gear = -1;
  } else if (Mathf::Abs(v) < 0.1f && m >= 0 && gear < 2) {
    gear = 1;
  }
  // Negative input engages reverse only when the car is slow or already rolling backwards. At 60
  // km/h forwards the gear stays as it is, and ComputeBrakes treats the same input as braking.
  if (Mathf::Abs(Mathf::Clamp(v, -1.0f, 0.0f)) > 0.2f && (s < 5 || m < -2)) gear = -1;
  // Forward input below 5 km/h selects first from whatever gear was set, so pulling away never
  // waits for a chain of downshifts.
  if (Mathf::Clamp(v, 0.0f, 1.0f) > 0.2f) {
    if (s < 5) {
      gear = 1;
    } else if (m > 2 && gear <= 1) {
      gear = 1;
    }
  }
  result.gear = gear;
  // Reverse and gear 0 have no shift points, and the table row below is gear - 1.
  if (gear < 1) return result;

  const float ideal = TableSpeed(torque.idealVelocityGears, gear - 1, k);
  // The up and down thresholds lie apart so that the gearbox does not hunt between two gears. With
  // an ideal speed of 40 and a scale of 1, it shifts up above 47 and down below 25.
  const bool aboveShiftPoint = s > ideal + 7 * k;
  if (aboveShiftPoint) {
    if (gear < torque.numberOfGears && !changeInProgress) {
      result.changes.push_back({gear + 1, 1.5f});
    }
  } else if (gear >= 2 && s < ideal - 15 * k && !changeInProgress) {
    result.changes.push_back({gear - 1, 0});
  }
  // While the throttle is held this starts a change every frame until the new gear holds.
  if (v > 0.1f && aboveShiftPoint && gear != -1 && gear < torque.numberOfGears) {
    // This can follow the upshift entry above in the same call. Both aim at the same gear, and
    // StartGearChange stores the later settle time, so 0 replaces 1.5 before ChangeGear reads it.
    result.changes.push_back({gear + 1, 0});
  }
  return result;
}

float ZorvikVehicleControllerFree::DriveTorque(const TorqueAdjustmentClassFree& torque,
                                               const DriveTorqueQuery& q) {
  const float absRpm = Mathf::Abs(q.rpm);
  const float k = torque.speedOfGear;
  // Any one of these conditions cuts the drive. The second limits wheel speed by gear count: five
  // gears with a scale of 1 allow rpm times radius up to 250. The third stops a wheel spinning up
  // while the car stands: with a radius of 0.5 the limit is 50 rpm.
  if (!q.inside || Mathf::Abs(q.v) < 0.5f || q.kmh > static_cast<float>(torque.maxVelocityKMh) ||
      absRpm * q.radius > static_cast<float>(torque.numberOfGears) * 50 * k ||
      (q.kmh < 0.5f && absRpm > 25 / q.radius) || !q.engineRunning || q.handBrake || q.braking ||
      q.currentBrakeValue > 0.1f || q.gear == 0) {
    return 0;
  }
  float result;
  if (q.gear >= 1) {
    // An engineTorque of 2 at full engine input, with a curve value of 1, gives 1000 before the
    // adjustment and vehicle scale.
    result = torque.engineTorque * 500 * Mathf::Clamp(q.engineInput, 0.0f, 1.0f) *
             GearCurve(torque, q.gear - 1, q.kmh);
  } else {
    // Reverse reads the pedal directly instead of engineInput, borrows the first gear's curve and
    // gets 80 percent of the torque. The negative sign turns the wheels backwards.
    result = -0.8f * torque.engineTorque * 500 * Mathf::Abs(Mathf::Clamp(q.v, -1.0f, 0.0f)) *
             GearCurve(torque, 0, q.kmh);
  }
  if (q.gear >= 1 && q.gear < static_cast<int>(torque.manualAdjustmentOfTorques.size())) {
    result *= torque.manualAdjustmentOfTorques[q.gear - 1];
  }
  return result * q.vehicleScale;
}

// Strengthens the wheels on the outside of a turn. Full right input at a 30 degree steering angle
// gives 1.1 on the left and 1 on the right; at most one side exceeds 1.
engine::Vector2 ZorvikVehicleControllerFree::DriveFactors(float horizontal, float steerAngle) {
  float left = 1 + Mathf::Abs(Mathf::Clamp(horizontal, 0.0f, 1.0f) * 0.2f * (steerAngle / 60));
  float right = 1 + Mathf::Abs(Mathf::Clamp(horizontal, -1.0f, 0.0f) * 0.2f * (steerAngle / 60));
  return {left, right};
}

// Returns -1 for "leave the brakes alone", which ApplyEngineBraking tells apart from a real torque
// by its sign. Engine braking needs a released pedal and a speed above the gear's maximum; reverse
// gets a fifth of the torque.
float ZorvikVehicleControllerFree::EngineBrakeTorque(const TorqueAdjustmentClassFree& torque,
                                                     int gear, float kmh, float v,
                                                     float engineBrakeTorque) {
  const float k = torque.speedOfGear;
  if (Mathf::Abs(v) >= 0.5f) return -1;
  if (gear >= 1 && kmh > TableSpeed(torque.maxVelocityGears, gear - 1, k)) return engineBrakeTorque;
  if (gear == -1 && kmh > TableSpeed(torque.maxVelocityGears, 0, k)) return engineBrakeTorque / 5;
  return -1;
}

void ZorvikVehicleControllerFree::ComputeAverageWheelSpeed() {
  groundedWheelCount_ = 0;
  float sum = 0;
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    // The rpm is stored for airborne wheels too, but only grounded ones enter the average, since a
    // free-spinning wheel says nothing about the car's motion.
    wheels[i]->wheelColliderRPM = wheels[i]->wheelCollider->rpm();
    if (grounded_[i]) {
      ++groundedWheelCount_;
      sum += wheels[i]->wheelColliderRPM;
    }
  }
  if (groundedWheelCount_ == 0) {
    // Zero would read as standing still and make SelectGear put a flying car from gear 0 into
    // first.
    averageWheelSpeed_ = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  averageWheelSpeed_ = sum / static_cast<float>(groundedWheelCount_);
  // Snapping tiny values to 0 keeps solver noise from counting as rolling in either direction.
  if (Mathf::Abs(averageWheelSpeed_) < 0.01f) averageWheelSpeed_ = 0;
}

// Needs the average from ComputeAverageWheelSpeed. The immediate gear is stored before the delayed
// changes start, as those were worked out from it.
void ZorvikVehicleControllerFree::RunGearbox() {
  GearSelection selection = SelectGear(_vehicleTorque, currentGear, verticalInput_,
                                       averageWheelSpeed_, KMh, changingGear_);
  currentGear = selection.gear;
  for (const GearChange& change : selection.changes) StartGearChange(change);
}

void ZorvikVehicleControllerFree::StartGearChange(GearChange change) {
  gearSettleTime_ = change.settleTime;
  // The engine gives no torque from the moment a change starts, also in the physics steps
  // that run before the next frame's engine input.
  engineInput_ = 0;
  for (WheelClassFree* wheel : _wheels.InOrder()) {
    if (wheel->wheelDrive && wheel->wheelCollider) wheel->wheelCollider->motorTorque = 0;
  }
  StartCoroutine(ChangeGear(change.targetGear));
}

// The old gear stays set for the first 0.4 seconds. The settle time is read only after that wait,
// so a change started in the meantime can still alter it. Until the flag drops, SelectGear holds
// back its ordinary shifts.
engine::Routine ZorvikVehicleControllerFree::ChangeGear(int targetGear) {
  changingGear_ = true;
  co_await engine::WaitForSeconds{0.4f};
  currentGear = targetGear;
  co_await engine::WaitForSeconds{gearSettleTime_};
  changingGear_ = false;
}

void ZorvikVehicleControllerFree::ApplyDriveTorque() {
  engine::Vector2 factors = DriveFactors(horizontalInput_, steeringAngle_);
  const bool powered = engineRunning_ && isInsideTheCar;
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    WheelClassFree& wheel = *wheels[i];
    if (!wheel.wheelDrive) continue;
    if (!powered) {
      // Clears the torque left by an earlier call, so the wheels do not keep driving once the
      // engine stops or the driver leaves.
      wheel.wheelCollider->motorTorque = 0;
      continue;
    }
    DriveTorqueQuery q;
    q.inside = isInsideTheCar;
    q.engineRunning = engineRunning_;
    q.handBrake = handBrakeTrue;
    q.braking = isBraking_;
    q.currentBrakeValue = currentBrakeValue_;
    q.gear = currentGear;
    q.v = verticalInput_;
    q.engineInput = engineInput_;
    q.kmh = KMh;
    q.rpm = wheel.wheelCollider->rpm();
    q.radius = wheel.wheelCollider->radius;
    q.vehicleScale = vehicleScale_;
    // The wheel order is right front, left front, right rear, left rear, so even indices are on
    // the right.
    const bool rightSide = i == 0 || i == 2;
    wheel.wheelCollider->motorTorque =
        DriveTorque(_vehicleTorque, q) * (rightSide ? factors.y : factors.x);
  }
}

// Assigns brakeTorque and does not add to it. ApplyBrakes writes the same field, so on the drive
// wheels the later of the two calls decides.
void ZorvikVehicleControllerFree::ApplyEngineBraking() {
  float torque =
      EngineBrakeTorque(_vehicleTorque, currentGear, KMh, verticalInput_, engineBrakeTorque_);
  if (torque < 0) return;
  for (WheelClassFree* wheel : _wheels.InOrder()) {
    if (wheel->wheelDrive) wheel->wheelCollider->brakeTorque = torque;
  }
}

}  // namespace taxi
