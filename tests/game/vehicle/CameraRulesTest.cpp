// The taxi's own cameras in a running world: a missing camera is replaced, orbit distance and
// pitch are held in range, a slow time scale freezes the cameras, and only solid things pull
// the follow camera in.
#include <gtest/gtest.h>

#include "HandBuiltVehicle.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider.h"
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

// The taxi stands in a pick-up zone whose floor lies above its origin: the zone must not pull
// the follow camera down into the road, while a solid wall between taxi and anchor still does.
class FollowCameraTest : public CameraRulesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FollowCameraTest, IsPulledInBySolidsButNotByZones) {
  const bool zone = GetParam();
  BuildWithCamera(Type::FollowPlayer, {0, 2, -6}, engine::Quaternion::identity());
  car->GetComponent<engine::Rigidbody>()->SetKinematic(true);
  engine::GameObject* box = world.CreateObject(zone ? "Zone" : "Wall");
  box->transform().SetPosition(zone ? engine::Vector3{0, 2.1f, 0} : engine::Vector3{0, 1, -3});
  auto* collider = box->AddComponent<engine::BoxCollider>();
  collider->SetSize(zone ? engine::Vector3{10, 4, 10} : engine::Vector3{6, 6, 0.5f});
  collider->SetTrigger(zone);
  for (int i = 0; i < 120; ++i) world.Frame(1 / 60.0f);
  const engine::Vector3 at = camera->transform().position();
  if (zone) {
    EXPECT_NEAR(at.z, -6, 0.05f);
    EXPECT_NEAR(at.y, 2, 0.05f);
  } else {
    EXPECT_NEAR(at.z, -2.75f, 0.05f) << "held on the wall's near face";
  }
}

INSTANTIATE_TEST_SUITE_P(ZoneOrWall, FollowCameraTest, ::testing::Bool());

}  // namespace
