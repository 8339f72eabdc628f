// The vehicle's rules as pure functions: settings defaults, curves, inputs, gearbox, brakes,
// steering, stabilisers, tyres, sounds, skid-mark rings and camera helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "game/state/Controller_StaticValues.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace {

using taxi::TorqueAdjustmentClassFree;
using Z = taxi::ZorvikVehicleControllerFree;
using SV = taxi::Controller_StaticValues;
using engine::Vector2;
using engine::Vector3;
// Checks the vehicle's calculations one by one with plain numbers, without a world or physics.
// Most expected values rest on the default settings and the defaults of the query structs, so
// changing a default moves results in several tests. Some rules are chained as they are in use:
// the state from ComputeBrakes goes on into WheelBrakeTorque and BrakeAssistForce, and the input
// steps take back their own last result. The NaN below stands in for a reading that does not exist
// when no wheel touches the ground.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Six gears are in use by default, yet each table has twelve rows, so the gear count can be raised
// without indexing past the end.
TEST(VehicleSettings, TablesHoldTwelveRowsWhateverTheGearCount) {
  TorqueAdjustmentClassFree torque;
  EXPECT_EQ(torque.numberOfGears, 6);
  EXPECT_EQ(torque.gears.size(), 12u);
  EXPECT_EQ(torque.minVelocityGears.size(), 12u);
  EXPECT_EQ(torque.idealVelocityGears.size(), 12u);
  EXPECT_EQ(torque.maxVelocityGears.size(), 12u);
  EXPECT_EQ(torque.manualAdjustmentOfTorques.size(), 12u);
  EXPECT_FLOAT_EQ(torque.manualAdjustmentOfTorques[0], 1.1f);
  EXPECT_FLOAT_EQ(torque.manualAdjustmentOfTorques[11], 1);
  // Row n from 3 on: (15n - 30, 0), (15n + 15, 1), (15n + 30, 0).
  EXPECT_EQ(torque.gears[11], (engine::AnimationCurve{{135, 0}, {180, 1}, {195, 0}}));
  EXPECT_EQ(torque.gears[3], (engine::AnimationCurve{{15, 0}, {60, 1}, {75, 0}}));
}

struct CurveCase {
  int row;  // -1 = steering factor curve
  float x, expected;
};
class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};
TEST_P(CurveEvaluation, FollowsTheKeyCurveRule) {
  const CurveCase c = GetParam();
  const engine::AnimationCurve curve = c.row < 0
                                           ? taxi::VehicleAdjustmentClassFree{}.angle_x_Velocity
                                           : TorqueAdjustmentClassFree{}.gears[c.row];
  EXPECT_NEAR(curve.Evaluate(c.x), c.expected, 1e-5f);
}
// Rows count from 0, so row 0 belongs to first gear; its value 2 at 10 is the one the drive torque
// test builds on. The steering factor falls from 1 at rest to 0.9 at 250 and 0.8 at 600.
INSTANTIATE_TEST_SUITE_P(Defaults, CurveEvaluation,
                         ::testing::Values(CurveCase{0, 0, 1.5f}, CurveCase{0, 10, 2},
                                           CurveCase{0, 20, 1}, CurveCase{0, 40, 0},
                                           CurveCase{1, -5, 0.2f}, CurveCase{-1, 0, 1},
                                           CurveCase{-1, 250, 0.9f}, CurveCase{-1, 600, 0.8f}));

TEST(VehicleInputs, ThrottleRampsInAThirdOfASecond) {
  float v = 0;
  // Each frame adds 3 / 60 = 0.05, so 20 frames cover the whole range from 0 to 1.
  for (int i = 0; i < 20; ++i) v = Z::StepVerticalInput(v, SV::GAME_PLAY, true, false, 1 / 60.0f);
  EXPECT_NEAR(v, 1, 1e-5f);
  for (int i = 0; i < 20; ++i) v = Z::StepVerticalInput(v, SV::GAME_PLAY, false, false, 1 / 60.0f);
  EXPECT_NEAR(v, 0, 1e-5f);
  // The brake pulls the same value down at the same rate, 0.5 - 3 * 0.1 = 0.2, so it passes
  // through the remaining throttle instead of jumping to reverse.
  EXPECT_FLOAT_EQ(Z::StepVerticalInput(0.5f, SV::GAME_PLAY, false, true, 0.1f), 0.2f);
}

// Outside play a held pedal counts for nothing: throttle or reverse runs down to 0 in a third
// of a second, as if the pedal were released.
struct PedalOutsidePlayCase {
  int gameState;
  float vertical;
  bool accelerator, brake;
};
class PedalOutsidePlay : public ::testing::TestWithParam<PedalOutsidePlayCase> {};
TEST_P(PedalOutsidePlay, RunsDownToZero) {
  const PedalOutsidePlayCase c = GetParam();
  float v = c.vertical;
  v = Z::StepVerticalInput(v, c.gameState, c.accelerator, c.brake, 0.1f);
  // 0.1 s takes 0.3 off a full pedal, leaving 0.7 or -0.7; the magnitude covers both directions.
  EXPECT_FLOAT_EQ(std::fabs(v), 0.7f);
  // Twenty frames could take off 1.0 where only 0.7 is left, so this also proves that the value
  // stops at 0 and does not cross to the other side.
  for (int i = 0; i < 20; ++i)
    v = Z::StepVerticalInput(v, c.gameState, c.accelerator, c.brake, 1 / 60.0f);
  EXPECT_EQ(v, 0);
}
INSTANTIATE_TEST_SUITE_P(States, PedalOutsidePlay,
                         ::testing::Values(PedalOutsidePlayCase{SV::GAME_OVER, -1, false,
                                                                true},  // won: stopped on the brake
                                           PedalOutsidePlayCase{SV::GAME_OVER, 1, true,
                                                                false},  // time up at full throttle
                                           PedalOutsidePlayCase{SV::GAME_PAUSE, 1, true, false},
                                           PedalOutsidePlayCase{SV::GAME_IDLE, -1, false, true}));

TEST(VehicleInputs, SteeringByTiltIsClampedAndByButtonsRamps) {
  EXPECT_FLOAT_EQ(Z::StepHorizontalInput(0, 1, 0.9f, false, false, 0.1f), 1);
  EXPECT_FLOAT_EQ(Z::StepHorizontalInput(0, 1, -0.5f, false, false, 0.1f), -0.6f);
  EXPECT_FLOAT_EQ(Z::StepHorizontalInput(0, 2, 0, true, true, 0.1f), 0.2f);
  EXPECT_FLOAT_EQ(Z::StepHorizontalInput(0, 2, 0, true, false, 0.1f), -0.2f);
  EXPECT_FLOAT_EQ(Z::StepHorizontalInput(1, 2, 0, false, false, 0.05f), 0.5f);
  EXPECT_FLOAT_EQ(Z::StepHorizontalInput(0.3f, 7, 1, true, true, 1), 0.3f);
}

// At rest the target is 2 * 2000 = 4000, and a speed of 50 adds 0.8 * 150 * 16 = 1920. With the
// flag false the speed part drops out, and the last factor scales the rest: 4000 * 0.5 = 2000.
// InclinationFactor ignores the sign of the vertical direction, so straight down counts as fully
// upright, and a horizontal one falls to the given minimum.
TEST(VehicleDownForce, AtRestTheTargetIsTwiceTheMassAndTheDragIsItsFloor) {
  EXPECT_FLOAT_EQ(Z::DownForceTarget(2000, 2, 0.8f, 0, true, 1), 4000);
  EXPECT_FLOAT_EQ(Z::DownForceTarget(2000, 2, 0.8f, 50, true, 1), 4000 + 0.8f * 150 * 16);
  EXPECT_FLOAT_EQ(Z::DownForceTarget(2000, 2, 0.8f, 50, false, 0.5f), 2000);
  EXPECT_FLOAT_EQ(Z::LinearDrag(0, 250), 0.001f);
  EXPECT_FLOAT_EQ(Z::LinearDrag(500, 250), 0.075f);
  EXPECT_FLOAT_EQ(Z::InclinationFactor(Vector3::right(), 0.2f), 0.2f);
  EXPECT_FLOAT_EQ(Z::InclinationFactor(Vector3::down(), 0.2f), 1);
  EXPECT_FLOAT_EQ(Z::ExtraGravityFactor(0, 250, true), 0.05f);
  EXPECT_FLOAT_EQ(Z::ExtraGravityFactor(0, 250, false), 3);
}

struct GearCase {
  const char* name;
  int gear;
  float v, m, s;
  bool changing;
  int expectedGear;
  std::vector<Z::GearChange> expectedChanges;
};
class GearSelection : public ::testing::TestWithParam<GearCase> {};
TEST_P(GearSelection, PicksTheGearAndTheChanges) {
  const GearCase c = GetParam();
  Z::GearSelection got =
      Z::SelectGear(TorqueAdjustmentClassFree{}, c.gear, c.v, c.m, c.s, c.changing);
  EXPECT_EQ(got.gear, c.expectedGear);
  // The loop below reads both lists by the same index, so a difference in length has to end the
  // test here.
  ASSERT_EQ(got.changes.size(), c.expectedChanges.size());
  for (size_t i = 0; i < got.changes.size(); ++i) {
    EXPECT_EQ(got.changes[i].targetGear, c.expectedChanges[i].targetGear);
    EXPECT_FLOAT_EQ(got.changes[i].settleTime, c.expectedChanges[i].settleTime);
  }
}
// First gear's shift point is exclusive: 25.5 starts nothing, while 25.6 starts two changes to
// second, with settle times 1.5 and 0. A change already in flight suppresses the first of them,
// and coasting suppresses the second. In the rows without a wheel on the ground, comparisons with
// NaN are false, so rules that need that reading cannot fire, but the throttle still selects
// first.
INSTANTIATE_TEST_SUITE_P(
    Defaults, GearSelection,
    ::testing::Values(
        GearCase{"NeutralLeavesForFirst", 0, 0, 0, 0, false, 1, {}},
        GearCase{"NeutralRollingBackGoesToReverse", 0, 0, -3, 1, false, -1, {}},
        GearCase{"RollingBackWithoutInputReverses", 1, 0, -3, 2, false, -1, {}},
        GearCase{"ThrottleAtLowSpeedSelectsFirst", -1, 0.5f, -3, 2, false, 1, {}},
        GearCase{"BrakeAtLowSpeedRequestsReverse", 1, -0.5f, 1, 3, false, -1, {}},
        GearCase{"AtItsShiftPointFirstStaysBelow", 1, 1, 100, 25.5f, false, 1, {}},
        GearCase{
            "PastItsShiftPointFirstShiftsTwice", 1, 1, 100, 25.6f, false, 1, {{2, 1.5f}, {2, 0}}},
        GearCase{"ChangeInFlightStillStartsAnother", 1, 1, 100, 30, true, 1, {{2, 0}}},
        GearCase{"CoastingPastTheShiftPointStartsOne", 1, 0, 100, 30, false, 1, {{2, 1.5f}}},
        GearCase{"ThirdAtFortyWithoutThrottleDownShifts", 3, 0, 100, 40, false, 3, {{2, 0}}},
        GearCase{"SecondAtFortyHolds", 2, 0, 100, 40, false, 2, {}},
        GearCase{"TopGearNeverShiftsUp", 6, 1, 100, 200, false, 6, {}},
        GearCase{"NoWheelDownNoRuleFires", 0, 0, kNaN, 0, false, 0, {}},
        GearCase{"NoWheelDownThrottleStillPicksFirst", 0, 1, kNaN, 0, false, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleDriveTorque, GatesAndGearCurve) {
  TorqueAdjustmentClassFree torque;
  Z::DriveTorqueQuery q;
  q.v = 1;
  q.engineInput = 1;
  q.kmh = 15;
  q.rpm = 200;
  q.radius = 0.35f;
  // gear 1 at 15 mph: curve row 0 at 10 = 2, x 1.1 adjustment.
  EXPECT_FLOAT_EQ(Z::DriveTorque(torque, q), 3 * 500 * 2 * 1.1f);
  q.gear = -1;
  q.v = -1;
  // Reverse takes the same curve value 2 but is scaled by 0.8 and skips the 1.1 adjustment of
  // first gear: -0.8 * 3 * 500 * 2 = -2400.
  EXPECT_FLOAT_EQ(Z::DriveTorque(torque, q), -0.8f * 3 * 500 * 2);
  struct Gate {
    const char* name;
    void (*apply)(Z::DriveTorqueQuery&);
  };
  // Each entry spoils one field of a query that otherwise drives, most of them just past the
  // limit. The wheel speed limits depend on the radius: 6 * 50 * 1.5 / 0.35 is about 1286 rpm, and
  // 25 / 0.35 is about 71 rpm when the taxi hardly moves.
  const Gate gates[] = {
      {"outside", [](Z::DriveTorqueQuery& g) { g.inside = false; }},
      {"pedal 0.4", [](Z::DriveTorqueQuery& g) { g.v = 0.4f; }},
      {"over top speed", [](Z::DriveTorqueQuery& g) { g.kmh = 251; }},
      {"wheel over gear range", [](Z::DriveTorqueQuery& g) { g.rpm = 6 * 50 * 1.5f / 0.35f + 1; }},
      {"spinning at rest",
       [](Z::DriveTorqueQuery& g) {
         g.kmh = 0.4f;
         g.rpm = 25 / 0.35f + 1;
       }},
      {"engine off", [](Z::DriveTorqueQuery& g) { g.engineRunning = false; }},
      {"hand brake", [](Z::DriveTorqueQuery& g) { g.handBrake = true; }},
      {"braking", [](Z::DriveTorqueQuery& g) { g.braking = true; }},
      {"brake value", [](Z::DriveTorqueQuery& g) { g.currentBrakeValue = 0.11f; }},
      {"neutral", [](Z::DriveTorqueQuery& g) { g.gear = 0; }},
  };
  for (const Gate& gate : gates) {
    // A fresh query for every gate keeps one gate's change from hiding the failure of the next.
    Z::DriveTorqueQuery g;
    g.v = 1;
    g.engineInput = 1;
    g.kmh = 15;
    g.rpm = 200;
    g.radius = 0.35f;
    gate.apply(g);
    EXPECT_EQ(Z::DriveTorque(torque, g), 0) << gate.name;
  }
}

// The x part is for the left wheels and y for the right. The side on the outside of the turn gets
// the extra tenth, and the other keeps 1, so the total torque rises in a turn.
TEST(VehicleDriveTorque, TurningRightRaisesTheLeftWheels) {
  Vector2 right = Z::DriveFactors(1, 30);
  EXPECT_FLOAT_EQ(right.x, 1.1f);
  EXPECT_FLOAT_EQ(right.y, 1);
  Vector2 left = Z::DriveFactors(-1, -30);
  EXPECT_FLOAT_EQ(left.x, 1);
  EXPECT_FLOAT_EQ(left.y, 1.1f);
}

// A result below 0 stands for no engine braking, so these cases check only its sign. In first gear
// it begins between 44 and 46 and needs a released pedal. Reverse gets a fifth, 1500 / 5 = 300,
// and neutral gets none at any tested speed.
TEST(VehicleEngineBraking, AboveTheGearTopWithPedalReleased) {
  TorqueAdjustmentClassFree torque;
  EXPECT_FLOAT_EQ(Z::EngineBrakeTorque(torque, 1, 46, 0, 1500), 1500);
  EXPECT_LT(Z::EngineBrakeTorque(torque, 1, 44, 0, 1500), 0);
  EXPECT_LT(Z::EngineBrakeTorque(torque, 1, 46, 0.5f, 1500), 0);
  EXPECT_FLOAT_EQ(Z::EngineBrakeTorque(torque, -1, 46, 0, 1500), 300);
  EXPECT_LT(Z::EngineBrakeTorque(torque, 0, 300, 0, 1500), 0);
}

// Untouched queries describe a taxi at rest with no pedal pressed, which is the state that sets
// the automatic hold. The drive test on the slope looks for the same flag.
TEST(VehicleBrakes, StandstillHoldBrakesEveryWheel) {
  Z::BrakeQuery q;
  Z::BrakeState s = Z::ComputeBrakes(q);
  EXPECT_TRUE(s.brakingAutomatically);
  EXPECT_TRUE(s.braking);
  Z::WheelBrakeQuery w;
  EXPECT_FLOAT_EQ(Z::WheelBrakeTorque(s, w), 3000);
  q.v = 0.06f;
  q.gear = 1;
  EXPECT_FALSE(Z::ComputeBrakes(q).braking) << "a pressed pedal lifts the hold";
}

TEST(VehicleBrakes, AtSpeedTheAssistForceBrakesInsteadOfTheWheels) {
  Z::BrakeQuery q;
  q.v = -1;
  q.gear = 3;
  q.m = 500;
  q.kmh = 50;
  Z::BrakeState s = Z::ComputeBrakes(q);
  EXPECT_TRUE(s.braking);
  EXPECT_EQ(s.totalFootBrake, 0);
  // The speed used in the force is held between 70 and 150: 50 counts as 70 and gives -17500, and
  // 200 counts as 150 and gives -37500. In reverse the force changes sign, so it still works
  // against the motion.
  EXPECT_FLOAT_EQ(Z::BrakeAssistForce(true, s.braking, 3, 500, -1, 50, 2000), -0.125f * 2000 * 70);
  EXPECT_EQ(Z::BrakeAssistForce(false, s.braking, 3, 500, -1, 50, 2000), 0);
  EXPECT_FLOAT_EQ(Z::BrakeAssistForce(true, true, 3, 500, -1, 200, 2000), -0.125f * 2000 * 150);
  EXPECT_FLOAT_EQ(Z::BrakeAssistForce(true, true, -1, -50, 1, 20, 2000), 0.125f * 2000 * 70);

  // At a crawl the roles swap: the wheels brake with 1500 and the assist force is 0, so the two do
  // not act together in either case.
  q.kmh = 1;
  q.m = 20;
  s = Z::ComputeBrakes(q);
  EXPECT_FLOAT_EQ(Z::WheelBrakeTorque(s, {}), 1500);
  EXPECT_EQ(Z::BrakeAssistForce(true, s.braking, 3, 20, -1, 1, 2000), 0);
}

TEST(VehicleBrakes, HandBrakeHoldsUntilAFirmPedalPress) {
  Z::BrakeQuery q;
  q.handBrake = true;
  q.gear = 1;
  Z::BrakeState s = Z::ComputeBrakes(q);
  EXPECT_TRUE(s.handBrakeHolds);
  EXPECT_FLOAT_EQ(s.totalHandBrake, 1000 * 2000);
  EXPECT_FALSE(s.brakingAutomatically);
  Z::WheelBrakeQuery front;
  // A wheel the hand brake does not act on gets 0, which also shows that no other brake is working
  // in this state.
  front.handBrakeWheel = false;
  EXPECT_EQ(Z::WheelBrakeTorque(s, front), 0);
  // A firm press both reports the release and ends the hold within the same call.
  q.v = 1;
  s = Z::ComputeBrakes(q);
  EXPECT_TRUE(s.handBrakeReleased);
  EXPECT_FALSE(s.handBrakeHolds);
}

// Both cases come to 2000. In the air the brake slows a spinning wheel at any tested speed; on the
// ground it acts only when the taxi hardly moves and the wheel turns faster than 25 / radius, the
// same limit at which drive torque is cut.
TEST(VehicleBrakes, SpinDownInTheAirAndCreepStop) {
  Z::BrakeState none;
  Z::WheelBrakeQuery w;
  w.grounded = false;
  w.rpm = 100;
  w.kmh = 10;
  EXPECT_FLOAT_EQ(Z::WheelBrakeTorque(none, w), 0.02f * 2000 * 50);
  w.grounded = true;
  w.kmh = 0.4f;
  w.rpm = 100;  // above 25 / 0.5 = 50
  EXPECT_FLOAT_EQ(Z::WheelBrakeTorque(none, w), 0.02f * 2000 * 0.5f * 100);
  w.rpm = -100;
  EXPECT_EQ(Z::WheelBrakeTorque(none, w), 0) << "the creep stop looks at forward spin only";
}

// The position moves 2 per second, so 25 steps of 0.02 s reach full lock. The angle is 27 degrees
// times the speed factor, so 0.8 gives 21.6. Near full lock one side gets a further 1.2, giving
// 32.4, and the side changes with the direction; at 0.2 both sides keep 5.4.
TEST(VehicleSteering, FullRightAtRestAfterHalfASecond) {
  float position = 0;
  for (int i = 0; i < 25; ++i) position = Z::StepSteeringPosition(position, 1, 0.02f);
  EXPECT_FLOAT_EQ(position, 1);
  const float angle = Z::SteeringAngleFor(position, 1);
  EXPECT_FLOAT_EQ(angle, 27);
  Vector2 sides = Z::SteerAnglesBySide(position, angle);
  EXPECT_FLOAT_EQ(sides.x, 32.4f);
  EXPECT_FLOAT_EQ(sides.y, 27);
  EXPECT_EQ(Z::SteerAnglesBySide(-1, -27).y, -27 * 1.2f);
  EXPECT_EQ(Z::SteerAnglesBySide(0.2f, 5.4f), Vector2(5.4f, 5.4f));
  EXPECT_FLOAT_EQ(Z::SteeringAngleFor(1, 0.8f), 21.6f);
}

// Travel is the suspension's share in use: (0.5 - 0.35) / 0.3 = 0.5. The roll force follows the
// difference between the two sides, (0.8 - 0.3) * 2000 = 1000, so equal travel gives 0. Yaw
// damping changes only the y part, from 2 to 1.92 in one step, and leaves the spin alone at 0.95.
TEST(VehicleStabilisers, AntiRollAndYawDamping) {
  EXPECT_FLOAT_EQ(Z::SuspensionTravel(-0.5f, 0.35f, 0.3f), 0.5f);
  EXPECT_FLOAT_EQ(Z::RollForce(1, 0.8f, 0.3f, 1, 2000), 1000);
  EXPECT_FLOAT_EQ(Z::RollForce(0.2f, 1, 1, 1, 2000), 0);
  Vector3 damped = Z::YawDamped({1, 2, 3}, 0, 0.02f);
  EXPECT_EQ(damped.x, 1);
  EXPECT_EQ(damped.z, 3);
  EXPECT_FLOAT_EQ(damped.y, 2 * 0.96f);
  EXPECT_EQ(Z::YawDamped({1, 2, 3}, 0.95f, 0.02f), Vector3(1, 2, 3));
}

// Sets up a wheel on flat ground with its axes along the world's: x of the point velocity is
// sliding and z is rolling. Each test then changes only the fields it is about.
class TyreModel : public ::testing::Test {
 protected:
  TyreModel() {
    q.hit.normal = Vector3::up();
    q.hit.forwardDir = Vector3::forward();
    q.hit.sidewaysDir = Vector3::right();
    q.hit.force = 5000;
    q.sprungMass = 500;
  }
  Z::TyreQuery q;
};

TEST_F(TyreModel, AWheelInTheAirYieldsNothing) {
  q.grounded = false;
  // The wheel point moves fast and sideways, so the zeros below can come only from the missing
  // ground contact.
  q.pointVelocity = {3, 0, 10};
  Z::TyreResult r = Z::TyreModel(q);
  EXPECT_EQ(r.slip, Vector2());
  EXPECT_EQ(r.force, Vector2());
}

// With no motion at the contact, neither the tilted normal nor the brake torque produces a force,
// so this model adds nothing that would hold a parked taxi on a hill.
TEST_F(TyreModel, StandingStillGivesNoForceEvenOnASlope) {
  q.hit.normal = Vector3(0, 1, 0.1f).normalized();
  q.brakeTorque = 3000;
  Z::TyreResult r = Z::TyreModel(q);
  EXPECT_EQ(r.slip, Vector2());
  EXPECT_EQ(r.force, Vector2());
}

TEST_F(TyreModel, SidewaysSlidingIsOpposedUpToTheDownForceLoad) {
  q.pointVelocity = {2, 0, 10};
  q.aidDownForce = 1;
  Z::TyreResult r = Z::TyreModel(q);
  EXPECT_LT(r.force.x, 0);
  // The load limit is 1 * 2000 * 0.85 = 1700; the small extra allows for float rounding.
  EXPECT_GE(r.force.x, -2000 * 0.85f - 1e-2f);
  EXPECT_EQ(r.force.y, 0) << "below top speed the forward tyre force is 0";
}

TEST_F(TyreModel, AboveTopSpeedTheForwardForceIsTheOverSpeedForce) {
  // 120 m/s is about 268 mph, so the velocity, body speed and speed reading agree with each other
  // and lie above the top speed.
  q.pointVelocity = {0, 0, 120};
  q.bodySpeed = 120;
  q.kmh = 268;
  q.hit.sidewaysSlip = 0.1f;
  q.v = 1;
  Z::TyreResult r = Z::TyreModel(q);
  EXPECT_LT(r.force.y, 0);
  EXPECT_GE(r.force.y, -q.aidDownForce * q.vehicleMass * 0.85f - 1e-2f);
}

TEST_F(TyreModel, AHitNormalAcrossWorldUpUsesAHugeSlopePart) {
  q.hit.normal = Vector3::right();
  q.hit.sidewaysDir = Vector3::up();
  q.pointVelocity = {0, 0.1f, 0.1f};
  q.aidDownForce = 4;
  Z::TyreResult r = Z::TyreModel(q);
  // The rig force points up along the sideways axis and is capped at the down-force load.
  EXPECT_FLOAT_EQ(r.force.x, std::fabs(r.slip.x) > 0 ? 4 * 2000 * 0.85f : 0);
}

// The blend rate is passed by reference and carries over, so the order of these calls matters. In
// second gear at speed 2 it drops to 0.5, and the next call moves it half of the way back: 0.5 +
// (5 - 0.5) * 0.5 = 2.75. The pitch does not fall below 0.85, and neutral at full input aims at
// the maximum 3.5.
TEST(VehicleSounds, EnginePitchTargets) {
  TorqueAdjustmentClassFree torque;
  float lerp = 5;
  EXPECT_NEAR(Z::EnginePitch(torque, 1, 30, 1, 3.5f, 0.02f, lerp), 3.5f * 30 / 45, 1e-5f);
  EXPECT_FLOAT_EQ(Z::EnginePitch(torque, 1, 0, 1, 3.5f, 0.02f, lerp), 0.85f);
  EXPECT_FLOAT_EQ(lerp, 5);
  EXPECT_FLOAT_EQ(Z::EnginePitch(torque, 2, 2, 1, 3.5f, 0.02f, lerp), 0.85f);
  EXPECT_FLOAT_EQ(lerp, 0.5f);
  Z::EnginePitch(torque, 2, 30, 1, 3.5f, 0.5f, lerp);
  EXPECT_FLOAT_EQ(lerp, 2.75f) << "climbs back toward 5 above the gear's lower speed";
  EXPECT_FLOAT_EQ(Z::EnginePitch(torque, 0, 100, 1, 3.5f, 0.02f, lerp), 3.5f);
}

// Slip 0.6 counts as a skid and sets the level, while 0.4 is too little. A wheel that hardly turns
// at speed counts as locked even with slip 0.1, and then the level is raised to 0.8. The first
// wheel is overwritten whole each time, so no case inherits values from the one before.
TEST(VehicleSounds, SkidSoundRules) {
  std::array<Z::WheelSkid, 4> wheels{};
  wheels[0] = {true, 0.6f, 0, 300};
  Z::SkidSound s = Z::EvaluateSkidSound(wheels, 30, 2);
  EXPECT_TRUE(s.skidding);
  EXPECT_FLOAT_EQ(s.level, 0.6f);
  EXPECT_FALSE(s.lockedWheel);

  wheels[0] = {true, 0.4f, 0, 300};
  EXPECT_FALSE(Z::EvaluateSkidSound(wheels, 30, 2).skidding);
  wheels[0] = {false, 5, 5, 0};
  EXPECT_FALSE(Z::EvaluateSkidSound(wheels, 30, 2).skidding) << "wheels in the air are skipped";

  wheels[0] = {true, 0.1f, 0, 0.5f};  // locked at speed: both flags, level 0.8
  s = Z::EvaluateSkidSound(wheels, 50, 2);
  EXPECT_TRUE(s.lockedWheel);
  EXPECT_TRUE(s.hardSkid);
  EXPECT_FLOAT_EQ(s.level, 0.8f);
  wheels[0] = {true, 0.1f, 0, -20};  // rolling backwards fast: locked-wheel test only
  s = Z::EvaluateSkidSound(wheels, 50, 2);
  EXPECT_TRUE(s.lockedWheel);
  EXPECT_FALSE(s.hardSkid);
}

// Each mark takes two slots, so 1200 slots hold 600 marks. The stored position lies just past the
// newest pair and may exceed the ring, so it has to be wrapped before indexing: 1202 - 2 gives
// slot 0 and 1202 - 1 gives slot 1. An index into an empty ring comes back unchanged, and negative
// ones count from the end, so -1 is the last element.
TEST(VehicleSkidRing, FirstPairThenWrapAfterSixHundredMarks) {
  int stored = 0;
  stored = Z::NextRingPosition(stored, 1200);
  EXPECT_EQ(stored, 1202);
  EXPECT_EQ(Z::WrapIndex(1200, stored - 1), 1);
  EXPECT_EQ(Z::WrapIndex(1200, stored - 2), 0);
  for (int mark = 2; mark <= 600; ++mark) stored = Z::NextRingPosition(stored, 1200);
  EXPECT_EQ(Z::WrapIndex(1200, stored - 1), 1199);
  stored = Z::NextRingPosition(stored, 1200);
  EXPECT_EQ(Z::WrapIndex(1200, stored - 1), 1) << "mark 601 overwrites the first pair";
  EXPECT_EQ(Z::WrapIndex(0, 7), 7);
  EXPECT_EQ(Z::WrapIndex(5, -5), 0);
  std::vector<int> list = {10, 20, 30};
  EXPECT_EQ(Z::GetRepeatedArrayValue(list, -1), 30);
  EXPECT_EQ(Z::GetRepeatedArrayIndex(list, 4), 1);
}

TEST(VehicleSkidRing, StripeTextures) {
  auto main = Z::GenerateTextureAndNormalMap(false);
  auto normal = Z::GenerateTextureAndNormalMap(true);
  EXPECT_EQ(main->width(), 32);
  EXPECT_FALSE(main->mipmaps());
  EXPECT_NEAR(main->GetPixel(3, 0).a, 0.15f, 0.01f);
  EXPECT_NEAR(main->GetPixel(3, 15).a, 0.6f, 0.01f);
  EXPECT_EQ(main->GetPixel(3, 10), engine::Color::white());
  EXPECT_NEAR(normal->GetPixel(0, 31).a, 0.5f, 0.01f);
  EXPECT_EQ(normal->GetPixel(0, 24).r, 0);
}

// Whole turns are removed before clamping, so 370 becomes 10 and is not cut to 85. The shake is
// scaled by camera type: a tenth in first person, half for StraightStop and the full amount for
// Orbital. CabShift answers only negative input, with the sign turned round.
TEST(VehicleCameras, AngleClampShakeAndCabShift) {
  EXPECT_FLOAT_EQ(Z::ClampAngle(95, 0, 85), 85);
  EXPECT_FLOAT_EQ(Z::ClampAngle(-370, -20, 20), -10);
  EXPECT_FLOAT_EQ(Z::ClampAngle(370, 0, 85), 10);
  using T = Z::TipoRotac;
  EXPECT_FLOAT_EQ(Z::ShakeFor(T::FirstPerson, 0.1f).amount, 0.01f);
  EXPECT_TRUE(Z::ShakeFor(T::ETS_StyleCamera, 0.1f).returnToStart);
  EXPECT_FALSE(Z::ShakeFor(T::FollowPlayer, 0.1f).returnToStart);
  EXPECT_FLOAT_EQ(Z::ShakeFor(T::Orbital, 0.1f).amount, 0.1f);
  EXPECT_FLOAT_EQ(Z::ShakeFor(T::StraightStop, 0.1f).amount, 0.05f);
  EXPECT_FLOAT_EQ(Z::CabShift(2), 0);
  EXPECT_FLOAT_EQ(Z::CabShift(-3), 3);
}

}  // namespace
