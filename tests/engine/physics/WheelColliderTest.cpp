/*
 * Builds a four-wheeled car from a body, a box shell and wheel colliders, and checks how it
 * stands, drives, brakes and steers. BuildCar places the car close to its resting height, and most
 * tests then step a while so the suspension settles before they measure. Torques are set on the
 * wheels between steps and act through the tyres, so the results show up in the body's velocity
 * and the car's transform. The expected values follow from the car's mass, wheel radius and
 * torque.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Mathf.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

// The test car: 2000 kg, a 1.8 x 0.5 x 4.2 m body and four 0.35 m wheels whose suspension
// rests with the car's origin 0.2 m above the ground.
struct TestCar {
  GameObject* root = nullptr;
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // right front, left front, right rear, left rear

  void SetMotor(float torque) {
    // The torque is given per wheel, so 500 here puts 2000 N·m on the car in all.
    for (WheelCollider* w : wheels) w->motorTorque = torque;
  }
  void SetBrake(float torque) {
    for (WheelCollider* w : wheels) w->brakeTorque = torque;
  }
  // Signed: rolling backwards gives a negative speed, and sideways sliding doesn't count.
  float ForwardSpeed() const { return Vector3::Dot(body->velocity(), root->transform().forward()); }
};

TestCar BuildCar(World& world, Vector3 position, Quaternion rotation = Quaternion::identity(),
                 bool wheelsFacingBack = false) {
  TestCar car;
  car.root = world.CreateObject("Car");
  // The position is a point on the ground. The 0.2 m is taken along the car's own up direction, so
  // it also fits a car on a slope.
  car.root->transform().SetPositionAndRotation(position + rotation * Vector3(0, 0.2f, 0), rotation);
  car.body = car.root->AddComponent<Rigidbody>();
  car.body->SetMass(2000);
  car.body->SetCenterOfMass({0, 0.3f, 0});
  GameObject* shell = world.CreateObject("Body", &car.root->transform());
  // The shell's underside is at 0.8 - 0.25 = 0.55 m above the car's origin, so the car stands on
  // its wheels and not on the shell.
  shell->transform().SetLocalPosition({0, 0.8f, 0});
  shell->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
  // With the origin 0.2 m up, the mounts are 0.5 m above the ground. The centre of a standing 0.35
  // m wheel is thus 0.15 m below its mount.
  const std::array<Vector3, 4> mounts{Vector3(0.8f, 0.3f, 1.4f), Vector3(-0.8f, 0.3f, 1.4f),
                                      Vector3(0.8f, 0.3f, -1.4f), Vector3(-0.8f, 0.3f, -1.4f)};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = world.CreateObject("Wheel" + std::to_string(i), &car.root->transform());
    w->transform().SetLocalPosition(mounts[i]);
    if (wheelsFacingBack) w->transform().SetLocalRotation(Quaternion::Euler(0, 180, 0));
    car.wheels[i] = w->AddComponent<WheelCollider>();
    car.wheels[i]->radius = 0.35f;
    // Half a turn of steering cancels the half turn of the mount, so the wheel rolls along the
    // car's forward direction again.
    if (wheelsFacingBack) car.wheels[i]->steerAngle = 180;
  }
  car.wheels[0]->ConfigureVehicleSubsteps(5, 10, 5);
  return car;
}

}  // namespace

class WheelTest : public PhysicsFixture {
 protected:
  void SetUp() override { Ground(); }
};

TEST_F(WheelTest, AtRestGroundedWheelsCarryTheCarsWeight) {
  TestCar car = BuildCar(world, {0, 0, 0});
  car.SetBrake(1000);
  Step(150);
  float total = 0;
  for (WheelCollider* w : car.wheels) {
    ASSERT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_GT(hit.normal.y, 0.99f);
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    // The mounts lie evenly around the centre of mass, so each wheel carries a quarter of the 2000
    // kg.
    EXPECT_NEAR(w->sprungMass(), 500, 1);
    total += hit.force;
  }
  EXPECT_NEAR(total, 2000 * 9.81f, 2000 * 9.81f * 0.05f);
  EXPECT_LT(car.body->velocity().magnitude(), 0.01f);
}

TEST_F(WheelTest, WorldPoseFollowsSuspensionAndSteer) {
  TestCar car = BuildCar(world, {0, 0, 0});
  car.wheels[0]->steerAngle = 30;
  Step(100);
  Vector3 position;
  Quaternion rotation;
  car.wheels[0]->GetWorldPose(position, rotation);
  EXPECT_NEAR(position.y, 0.35f, 0.03f);  // the wheel stands on the ground
  // The axle is compared because rolling turns the wheel about it and leaves its direction alone.
  // A forward vector would spin along with the wheel.
  Vector3 rolling = rotation * Vector3::right();
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), rolling, Vector3::up()), 30, 1);
}

TEST_F(WheelTest, LiftedWheelIsNotGrounded) {
  TestCar car = BuildCar(world, {0, 0, 0});
  // Moves the mount from 0.3 to 1.5 m, far out of the suspension's reach of the ground.
  car.wheels[3]->transform().SetLocalPosition({-0.8f, 1.5f, -1.4f});
  // Just 0.06 s, so the car has no time to tip towards the corner that lost its support.
  Step(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(car.wheels[i]->isGrounded());
  EXPECT_FALSE(car.wheels[3]->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(car.wheels[3]->GetGroundHit(hit));
}

TEST_F(WheelTest, MotorTorqueAcceleratesAndBrakeTorqueStops) {
  TestCar car = BuildCar(world, {0, 0, 0});
  // Half a second to settle first, so the wheels are pressing on the ground when the torque comes
  // on.
  Step(25);
  car.SetMotor(500);
  Step(150);  // 3 s
  float speed = car.ForwardSpeed();
  // 2000 N·m over 0.35 m on 2000 kg is about 2.9 m/s²; the tyres take a little.
  EXPECT_GT(speed, 6);
  EXPECT_LT(speed, 9.5f);
  EXPECT_NEAR(car.root->transform().position().x, 0, 0.1f);
  EXPECT_GT(car.wheels[0]->rpm(), 0);
  WheelHit hit;
  ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, 0);  // driving slip

  car.SetMotor(0);
  car.SetBrake(2500);
  Step(250);
  EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
}

TEST_F(WheelTest, BrakeHoldsTheCarOnATenPercentSlope) {
  // The flat ground from SetUp would cut through the hill, so it is moved far below.
  world.Find("Ground")->transform().SetPosition({0, -100, 0});
  // atan(0.1) is about 5.7 degrees.
  const Quaternion slope = Quaternion::Euler(-std::atan(0.1f) * Mathf::Rad2Deg, 0, 0);
  // Lowered by half its thickness to bring the top face to the origin, where the car is placed.
  Box("Hill", {0, 0, 0}, {40, 1, 40}, slope)->transform().Translate({0, -0.5f, 0});
  TestCar car = BuildCar(world, slope * Vector3(0, 0, 0), slope);
  car.SetBrake(1500);
  Step(100);
  // Taken after 2 s, so the sinking into the suspension isn't mistaken for creeping downhill in
  // the 3 s that follow.
  Vector3 settled = car.root->transform().position();
  Step(150);
  EXPECT_LT(Vector3::Distance(car.root->transform().position(), settled), 0.02f);
  EXPECT_LT(car.body->velocity().magnitude(), 0.02f);
}

TEST_F(WheelTest, WheelsFacingBackwardsSteeredHalfAroundDriveStraight) {
  TestCar car = BuildCar(world, {0, 0, 0}, Quaternion::identity(), true);
  Step(25);
  car.SetMotor(500);
  Step(150);
  Vector3 p = car.root->transform().position();
  // At the ideal 2.9 m/s² the car would cover about 13 m in 3 s, so 8 m leaves room for tyre
  // losses. Wheels pulling the wrong way would give a negative z.
  EXPECT_GT(p.z, 8);
  EXPECT_NEAR(p.x, 0, 0.1f);
  // A slight turn to the left can read as 359.8 degrees. DeltaAngle makes that -0.2, so it
  // compares properly with 0.
  EXPECT_NEAR(Mathf::DeltaAngle(0, car.root->transform().eulerAngles().y), 0, 1);
}
