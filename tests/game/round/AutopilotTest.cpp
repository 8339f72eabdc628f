/*
 * Calls the autopilot's static driving functions directly, with no scene or physics, and checks
 * pedals, corner and approach speeds, steering and meetings with other vehicles. Positions are in
 * the taxi's own frame, with x to the right and z ahead. Expectations use the fields of a default
 * Settings where they can, so tuning those values need not break them. One test runs the steering
 * predictor beside the vehicle controller's own rule, since the two must stay equal frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/round/Autopilot.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace {

using taxi::Autopilot;
using Settings = Autopilot::Settings;

struct PedalCase {
  float speed, wanted;  // m/s
  bool accelerate, brake;
};

class AutopilotPedalsTest : public ::testing::TestWithParam<PedalCase> {};

TEST_P(AutopilotPedalsTest, PressesWhatTheSpeedGapCallsFor) {
  const PedalCase c = GetParam();
  Autopilot::Pedals pedals = Autopilot::PedalsFor(c.speed, c.wanted, Settings());
  EXPECT_EQ(pedals.accelerate, c.accelerate);
  EXPECT_EQ(pedals.brake, c.brake);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, AutopilotPedalsTest,
    ::testing::Values(PedalCase{0, 10, true, false},       // setting off
                      PedalCase{10.3f, 10, false, false},  // within the band: coast
                      PedalCase{12, 10, false, true},      // too fast: brake
                      PedalCase{0.4f, 0, false, false},    // nearly stopped: no reversing
                      PedalCase{-2, 0, true, false}));  // rolling back: pull forward, never reverse

TEST(AutopilotSpeeds, SlowsForCornersByHowSharpTheyAre) {
  Settings s;
  EXPECT_FLOAT_EQ(Autopilot::CornerSpeed(5, s), s.cruiseSpeed);
  EXPECT_FLOAT_EQ(Autopilot::CornerSpeed(90, s), s.cornerSpeed);
  EXPECT_FLOAT_EQ(Autopilot::CornerSpeed(180, s), s.turnBackSpeed);
  EXPECT_GT(Autopilot::CornerSpeed(45, s), Autopilot::CornerSpeed(60, s));
}

TEST(AutopilotSpeeds, ApproachesACornerNoFasterThanItCanBrakeFor) {
  // v^2 = c^2 + 2 a d: 6 m/s after 10 m at 3 m/s^2 allows sqrt(96).
  EXPECT_FLOAT_EQ(Autopilot::ApproachSpeed(6, 10, 3), std::sqrt(96.0f));
  // Putting -5 m into the formula would leave 36 - 30 = 6 under the root, about 2.4 m/s, so a
  // distance already passed has to count as zero.
  EXPECT_FLOAT_EQ(Autopilot::ApproachSpeed(6, -5, 3), 6) << "a corner passed allows its own speed";
}

TEST(AutopilotSteering, SteersOntoTheCircleThroughTheTarget) {
  Settings s;
  EXPECT_FLOAT_EQ(Autopilot::PursuitSteering({0, 0, 10}, s), 0);
  EXPECT_GT(Autopilot::PursuitSteering({1, 0, 10}, s), 0) << "right of the nose steers right";
  EXPECT_LT(Autopilot::PursuitSteering({-1, 0, 10}, s), 0);
  // A circle that leaves along the nose and passes through (x, z) has curvature 2x / (x^2 + z^2):
  // 2/101 for the nearer target and 2/401 for the farther, so the farther needs less lock.
  EXPECT_LT(Autopilot::PursuitSteering({1, 0, 20}, s), Autopilot::PursuitSteering({1, 0, 10}, s));
  // Curvature alone would be about 0.01 here, almost straight on, so a target behind needs its own
  // rule.
  EXPECT_FLOAT_EQ(Autopilot::PursuitSteering({0.5f, 0, -10}, s), 1) << "behind: full lock";
  EXPECT_FLOAT_EQ(Autopilot::PursuitSteering({-8, 0, 1}, s), -1) << "clamped to full lock";
}

struct ButtonCase {
  float wanted, current;
  int button;
};

class AutopilotButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(AutopilotButtonTest, HoldsTheButtonThatMovesTheInputTowardsTheWantedOne) {
  EXPECT_EQ(Autopilot::SteeringButton(GetParam().wanted, GetParam().current), GetParam().button);
}

// The last case is already 0.01 past the wanted input and still holds right: a small overshoot
// neither swaps nor releases the button.
INSTANTIATE_TEST_SUITE_P(Inputs, AutopilotButtonTest,
                         ::testing::Values(ButtonCase{0.5f, 0, 1}, ButtonCase{-0.5f, 0, -1},
                                           ButtonCase{0.2f, 0.6f, -1},  // less right: left
                                           ButtonCase{0.01f, 0.6f, 0},  // centre: let go
                                           ButtonCase{0.5f, 0.51f, 1}));

// The autopilot predicts the steering input from the buttons it holds; the prediction must
// follow the taxi's own button rule or the steering drifts from what it planned.
TEST(AutopilotSteering, PredictsTheTaxisButtonSteeringExactly) {
  constexpr float dt = 1.0f / 60.0f;
  float predicted = 0, taxiInput = 0;
  const int buttons[] = {1, 1, 1, 0, -1, -1, 1, 0, 0, -1, -1, -1, -1, 0, 1};
  for (int button : buttons) {
    // Both inputs carry over from button to button, so a small difference would build up over the
    // 105 steps, which include a swap from left to right with no release between.
    for (int frame = 0; frame < 7; ++frame) {
      predicted = Autopilot::StepSteering(predicted, button, dt);
      taxiInput = taxi::ZorvikVehicleControllerFree::StepHorizontalInput(
          taxiInput, 2, 0, button != 0, button > 0, dt);
      ASSERT_FLOAT_EQ(predicted, taxiInput);
    }
  }
}

}  // namespace

namespace {

struct ConflictCase {
  const char* name;
  engine::Vector3 position, velocity;  // the other vehicle in the taxi's frame (m, m/s)
  float speed;                         // the taxi's, m/s
  bool conflict;
};

class AutopilotConflictTest : public ::testing::TestWithParam<ConflictCase> {};

// A negative time stands for no meeting; only the sign is checked.
TEST_P(AutopilotConflictTest, SeesWhichVehiclesItsWayMeets) {
  const ConflictCase c = GetParam();
  const float t = Autopilot::ConflictTime(c.position, c.velocity, c.speed, 2.5f, Settings());
  EXPECT_EQ(t >= 0, c.conflict) << "first meeting at " << t << " s";
}

// Velocities are over the ground, not relative to the taxi. Crossing from the right, the other is
// at x = 15 - 6t and the taxi at z = 6t, so both reach (0, 15) after 2.5 s.
INSTANTIATE_TEST_SUITE_P(
    Vehicles, AutopilotConflictTest,
    ::testing::Values(ConflictCase{"StandingInTheLaneAhead", {0, 0, 20}, {0, 0, 0}, 10, true},
                      ConflictCase{"CrossingFromTheRight", {15, 0, 15}, {-6, 0, 0}, 6, true},
                      ConflictCase{"CrossedAlready", {-8, 0, 12}, {-6, 0, 0}, 6, false},
                      ConflictCase{"OncomingInTheOtherLane", {-5, 0, 30}, {0, 0, -10}, 10, false},
                      ConflictCase{"PullingAwayAhead", {0, 0, 12}, {0, 0, 12}, 10, false},
                      ConflictCase{"FarAheadBeyondTheHorizon", {0, 0, 60}, {0, 0, 0}, 10, false}),
    [](const ::testing::TestParamInfo<ConflictCase>& info) { return info.param.name; });

}  // namespace
