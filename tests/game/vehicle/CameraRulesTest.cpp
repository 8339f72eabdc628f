// The taxi's own cameras in a running world: a missing camera is replaced, orbit distance and
// pitch are held in range, and a slow time scale freezes the cameras.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "game/state/Controller_StaticValues.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace {

using Z = taxi::ZorvikVehicleControllerFree;
using Type = Z::TipoRotac;

class CameraRulesTest : public ::testing::Test {
 protected:
  CameraRulesTest() {
    engine::Time::Reset();
    taxi::Controller_StaticValues::ResetSharedValues();
    world.AddSubsystem(physics);
  }
  ~CameraRulesTest() override {
    world.RemoveSubsystem(physics);
    engine::Time::Reset();
  }

  // A taxi with four wheels and one camera of `type` placed at `position` / `rotation`;
  // `withCamera` false leaves the slot empty.
  Z* Build(Type type, engine::Vector3 position, engine::Quaternion rotation, bool withCamera = true) {
    world.BeginBatch();
    car = world.CreateObject("Car");
    car->AddComponent<engine::Rigidbody>();
    auto* controller = car->AddComponent<Z>();
    auto wheels = controller->_wheels.InOrder();
    for (int i = 0; i < 4; ++i) {
      auto* holder = world.CreateObject("Wheel" + std::to_string(i), &car->transform());
      wheels[i]->wheelCollider = holder->AddComponent<engine::WheelCollider>();
      wheels[i]->wheelMesh = &world.CreateObject("Model" + std::to_string(i), &car->transform())
                                  ->transform();
    }
    taxi::CameraTypeClassFree slot;
    slot.rotationType = type;
    if (withCamera) {
      camera = world.CreateObject("Camera");
      camera->transform().SetPositionAndRotation(position, rotation);
      slot._camera = camera->AddComponent<engine::Camera>();
    }
    controller->_cameras.cameras.push_back(slot);
    world.EndBatch(withCamera ? std::vector<engine::GameObject*>{car, camera}
                              : std::vector<engine::GameObject*>{car});
    return controller;
  }

  engine::PhysicsWorld physics;
  engine::World world;
  engine::GameObject* car = nullptr;
  engine::GameObject* camera = nullptr;
};

TEST_F(CameraRulesTest, MissingCameraIsReplacedByAnOrbitalOne) {
  engine::LogCapture log;
  Z* taxi = Build(Type::LookAtThePlayer, {}, {}, false);
  EXPECT_TRUE(log.Contains(
      "No camera was associated with variable 'CamerasDoVeiculo.cameras [0]', therefore an "
      "orbital camera will be automatically created in its place."));
  engine::GameObject* made = world.Find("Car/OrbitalCamera0");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetComponent<engine::Camera>(), nullptr);
  EXPECT_EQ(taxi->_cameras.cameras[0]._camera, made->GetComponent<engine::Camera>());
  EXPECT_EQ(taxi->_cameras.cameras[0].rotationType, Type::Orbital);
  world.Frame(1 / 60.0f);
}

TEST_F(CameraRulesTest, OrbitDistanceAndPitchAreHeldInRange) {
  Z* taxi = Build(Type::Orbital, {0, 0, -600}, engine::Quaternion::Euler(95, 0, 0));
  EXPECT_FLOAT_EQ(taxi->orbitDistance(0), 500) << "the default maxDistance";
  world.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(taxi->orbitPitch(0), 85);
}

TEST_F(CameraRulesTest, SlowTimeScaleFreezesTheCameras) {
  Build(Type::LookAtThePlayer, {10, 5, -10}, engine::Quaternion::identity());
  engine::Time::timeScale = 0.1f;
  world.Frame(1 / 60.0f);
  EXPECT_TRUE(camera->transform().rotation() == engine::Quaternion::identity());
  engine::Time::timeScale = 1;
  world.Frame(1 / 60.0f);
  engine::Vector3 toCar = (car->transform().position() - camera->transform().position()).normalized();
  EXPECT_GT(engine::Vector3::Dot(camera->transform().forward(), toCar), 0.999f);
}

}  // namespace
