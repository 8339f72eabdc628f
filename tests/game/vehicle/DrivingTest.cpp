// The taxi on the drive-test scene, driven through the shared input flags only.
#include <algorithm>
#include <cmath>
#include <string>

#include "DriveTestScene.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"

namespace {

using vehicletest::DriveTestScene;
using SV = taxi::Controller_StaticValues;

// Runs the whole taxi in the drive-test scene and checks what a driver would notice: gear changes,
// speeds, stopping distance, lean and creep. The tests let the taxi settle, set shared pedal or
// steering flags, then step frames until a condition or a time limit ends the run. A flag stays
// set until a test clears it, so braking after an acceleration means releasing the accelerator
// first. Measured results also go into the test record, so a pass still shows how close it came.
class DrivingTest : public DriveTestScene {
 protected:
  std::array<engine::WheelCollider*, 4> Wheels() {
    auto w = taxi->_wheels.InOrder();
    return {w[0]->wheelCollider, w[1]->wheelCollider, w[2]->wheelCollider, w[3]->wheelCollider};
  }
  // Adds magnitudes, so torques of opposite sign cannot cancel; a total of 0 means all four wheels
  // get none.
  float TotalMotorTorque() {
    float sum = 0;
    for (auto* w : Wheels()) sum += std::fabs(w->motorTorque);
    return sum;
  }
  // Accelerates straight ahead until the speed is reached; false when it is not within 30 s.
  bool ReachSpeed(float mph) {
    // Stays pressed on return, so a caller that wants to brake or coast must clear it.
    SV::isAccPressed = true;
    RunUntil(30, [&] { return Mph() >= mph; });
    // RunUntil gives back a time, not whether the speed was reached, so the speed is read again.
    return Mph() >= mph;
  }
};

TEST_F(DrivingTest, ShiftsFromFirstToSecondPastItsShiftPointWithoutTorqueDuringTheChange) {
  Settle();
  SV::isAccPressed = true;
  RunUntil(20, [&] { return taxi->changingGear(); });
  ASSERT_TRUE(taxi->changingGear());
  EXPECT_EQ(taxi->currentGear, 1);
  EXPECT_GT(taxi->KMh, 25.5f);

  float changeTime = 0;
  float torqueDuringChange = 0;
  // The 1 s limit makes a change that never completes fail below instead of looping forever.
  while (taxi->currentGear == 1 && changeTime < 1) {
    Frames(1);
    changeTime += kFrame;
    // The frame that engages second may already drive again, so only frames that end in first are
    // counted.
    if (taxi->currentGear == 1) torqueDuringChange += TotalMotorTorque();
  }
  EXPECT_EQ(taxi->currentGear, 2);
  // 0.4 s is 24 frames; two frames either way allow for a change that starts and ends inside a
  // frame.
  EXPECT_NEAR(changeTime, 0.4f, 2 * kFrame);
  EXPECT_EQ(torqueDuringChange, 0);
  Frames(30);
  EXPECT_GT(TotalMotorTorque(), 0) << "second gear drives again once the change is over";
}

TEST_F(DrivingTest, ReachesSixtyMphWithinTwelveSeconds) {
  Settle();
  SV::isAccPressed = true;
  // A run that never reaches 60 returns about 30 s, so the limit below fails for it too.
  float seconds = RunUntil(30, [&] { return Mph() >= 60; });
  RecordProperty("secondsToSixty", std::to_string(seconds));
  EXPECT_LE(seconds, 12.0f) << "top reached " << Mph() << " mph";
}

// Full throttle down an 8 km straight: the taxi nears its set top speed and works through
// every gear of its gearbox on the way.
TEST_F(DrivingTest, NearsItsTopSpeedOnALongStraightThroughEveryGear) {
  engine::GameObject* ground = world.Find("Ground");
  ASSERT_NE(ground, nullptr);
  ground->GetComponent<engine::BoxCollider>()->SetSize({240, 1, 8000});
  // Centred at z 3400, the 8000 m box reaches from -600 to 7400, and its top stays at y 0.
  ground->transform().SetPosition({0, -0.5f, 3400});
  Settle();
  SV::isAccPressed = true;
  float topMph = 0;
  int highestGear = 0;
  for (float t = 0; t < 75; t += kFrame) {
    Frames(1);
    topMph = std::fmax(topMph, Mph());
    highestGear = std::max(highestGear, taxi->currentGear);
  }
  RecordProperty("topMph", std::to_string(topMph));
  // The setting is compared with Mph() directly: its value is in mph despite the field's name.
  const float setTop = static_cast<float>(taxi->_vehicleTorque.maxVelocityKMh);
  EXPECT_GT(topMph, setTop - 6) << "set top speed " << setTop << " mph";
  EXPECT_LT(topMph, setTop + 4);
  EXPECT_EQ(highestGear, taxi->_vehicleTorque.numberOfGears);
}

TEST_F(DrivingTest, StopsFromFiftyMphWithinSixtyMetres) {
  Settle();
  ASSERT_TRUE(ReachSpeed(50));
  SV::isAccPressed = false;
  SV::isBrakePressed = true;
  const engine::Vector3 start = body->position();
  const engine::Vector3 heading = car->transform().forward();
  // Ends as soon as forward speed is gone, because a brake still held at a standstill would start
  // the taxi reversing.
  RunUntil(20, [&] { return engine::Vector3::Dot(body->velocity(), heading) <= 0.05f; });
  const float distance = engine::Vector3::Dot(body->position() - start, heading);
  RecordProperty("stoppingMetres", std::to_string(distance));
  EXPECT_LE(distance, 60.0f);
  EXPECT_LT(Mph(), 1.0f);
}

// A round ends with a pedal still held: the taxi stopped on the brake in the drop-off (which at
// a standstill means reverse), or the time ran out with the accelerator down. The end screens
// stop the taxi, and it must stay where it stopped until the next round loads.
class PedalHeldAtTheEndOfARound : public DrivingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PedalHeldAtTheEndOfARound, TheTaxiStaysAtRestUnderTheEndScreens) {
  const bool accelerator = GetParam();
  Settle();
  SV::isAccPressed = accelerator;
  SV::isBrakePressed = !accelerator;
  // The pedal value moves 3 per second, so 15 frames (0.25 s) bring it to about 0.75 either way,
  // past the 0.5 asked for below.
  Frames(15);
  ASSERT_GT(std::fabs(taxi->verticalInput()), 0.5f);
  SV::currentGameState = SV::GAME_OVER;
  // Only the motion is stopped; the pedal flag stays set, so any later movement comes from the
  // held pedal.
  body->SetVelocity(engine::Vector3::zero());
  body->SetAngularVelocity(engine::Vector3::zero());
  const engine::Vector3 stopped = body->position();
  Frames(8 * 60);
  EXPECT_EQ(taxi->verticalInput(), 0);
  EXPECT_LT(Mph(), 0.5f);
  EXPECT_LT(engine::Vector3::Distance(body->position(), stopped), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Pedals, PedalHeldAtTheEndOfARound, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Accelerator" : "Brake"; });

TEST_F(DrivingTest, FullLockAtThirtyMphDoesNotRollOver) {
  Settle();
  ASSERT_TRUE(ReachSpeed(30));
  SV::isAccPressed = false;
  SV::isPressed = true;
  SV::isRightPressed = true;
  float lowestUp = 1;
  // The condition never holds, so RunUntil serves as a sampler that looks at the lean before every
  // frame for the full 6 s.
  float t = RunUntil(6, [&] {
    lowestUp =
        std::fmin(lowestUp, engine::Vector3::Dot(car->transform().up(), engine::Vector3::up()));
    return false;
  });
  RecordProperty("lowestUpright", std::to_string(lowestUp));
  RecordProperty("speedInTurn", std::to_string(Mph()));
  EXPECT_GT(t, 5.9f);
  EXPECT_GT(lowestUp, 0.8f) << "the body leaned past about 37 degrees";
  EXPECT_GT(taxi->steeringAngle(), 20.0f) << "the wheels were at full lock";
}

TEST_F(DrivingTest, StandsStillWhenReleasedOnTheTenPercentSlope) {
  engine::Transform* slope = world.Find("Slope") ? &world.Find("Slope")->transform() : nullptr;
  ASSERT_NE(slope, nullptr);
  car->transform().SetPositionAndRotation(
      slope->TransformPoint({0, 0.5f, 0}) + engine::Vector3(0, 0.3f, 0), slope->rotation());
  Settle();
  // Taken after settling, so the 0.3 m drop onto the slope does not count as creep in the 5 s that
  // follow.
  const engine::Vector3 parked = body->position();
  Frames(300);
  RecordProperty("creepMetres",
                 std::to_string(engine::Vector3::Distance(body->position(), parked)));
  EXPECT_LT(engine::Vector3::Distance(body->position(), parked), 0.05f);
  EXPECT_LT(Mph(), 0.1f);
  EXPECT_TRUE(taxi->brakingAutomatically());
}

}  // namespace
