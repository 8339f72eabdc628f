// The taxi's own cameras in a running world: a missing camera is replaced, orbit distance and
// pitch are held in range, and a slow time scale freezes the cameras.
#include <gtest/gtest.h>

#include "HandBuiltVehicle.h"
#include "engine/core/LogCapture.h"
#include "engine/render/Camera.h"

namespace {

using Type = taxi::ZorvikVehicleControllerFree::TipoRotac;

class CameraRulesTest : public vehicletest::HandBuiltVehicle {
 protected:
  // A taxi with one camera of `type` placed at `position` / `rotation`; `withCamera` false
  // leaves the slot empty.
  Z* BuildWithCamera(Type type, engine::Vector3 position, engine::Quaternion rotation,
                     bool withCamera = true) {
    return Build(-1, -1, [&](Z& controller) {
      taxi::CameraTypeClassFree slot;
      slot.rotationType = type;
      std::vector<engine::GameObject*> made;
      if (withCamera) {
        camera = world.CreateObject("Camera");
        camera->transform().SetPositionAndRotation(position, rotation);
        slot._camera = camera->AddComponent<engine::Camera>();
        made.push_back(camera);
      }
      controller._cameras.cameras.push_back(slot);
      return made;
    });
  }

  engine::GameObject* camera = nullptr;
};

TEST_F(CameraRulesTest, MissingCameraIsReplacedByAnOrbitalOne) {
  engine::LogCapture log;
  Z* taxi = BuildWithCamera(Type::LookAtThePlayer, {}, {}, false);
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
  Z* taxi = BuildWithCamera(Type::Orbital, {0, 0, -600}, engine::Quaternion::Euler(95, 0, 0));
  EXPECT_FLOAT_EQ(taxi->orbitDistance(0), 500) << "the default maxDistance";
  world.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(taxi->orbitPitch(0), 85);
}

TEST_F(CameraRulesTest, SlowTimeScaleFreezesTheCameras) {
  BuildWithCamera(Type::LookAtThePlayer, {10, 5, -10}, engine::Quaternion::identity());
  engine::Time::timeScale = 0.1f;
  world.Frame(1 / 60.0f);
  EXPECT_TRUE(camera->transform().rotation() == engine::Quaternion::identity());
  engine::Time::timeScale = 1;
  world.Frame(1 / 60.0f);
  engine::Vector3 toCar =
      (car->transform().position() - camera->transform().position()).normalized();
  EXPECT_GT(engine::Vector3::Dot(camera->transform().forward(), toCar), 0.999f);
}

}  // namespace
