#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/state/Controller_StaticValues.h"

namespace {

using SV = taxi::Controller_StaticValues;

// Gives a readable placeholder for a missing material or texture, so a mismatch fails the
// comparison instead of dereferencing null.
std::string TexturePath(const std::shared_ptr<engine::Material>& material) {
  return material && material->mainTexture ? material->mainTexture->resourcePath : "<none>";
}

// A fresh store, booted as the app boots for a scene opened by name: the run-long objects of
// the first scene, no consent, no splash scene.
class GarageToGameSceneTest : public ::testing::Test {
 protected:
  GarageToGameSceneTest() {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Log::SetQuiet(true);
    SV::ResetSharedValues();
    engine::PlayerPrefs::SetStore(&store);
    world->AddSubsystem(physics);
    taxi::PrivacyPolicy::askOnStart = false;
    world->LoadSceneNow("Scene_Engine");
    world->CancelSceneLoad();
  }
  ~GarageToGameSceneTest() override {
    world->RemoveSubsystem(physics);
    world.reset();
    taxi::PrivacyPolicy::askOnStart = true;
    engine::PlayerPrefs::SetStore(nullptr);
    SV::ResetSharedValues();
  }

  void OpenGarage() {
    world->LoadSceneNow("Scene_Garage");
    world->Frame(0.02f);
  }
  // The garage's exit button, then the game scene's first frame, which paints the taxi.
  void DriveOff() {
    ASSERT_TRUE(world->Find("UI Root")->SendMessage("Clicked_Exit"));
    for (int frame = 0; frame < 60 && world->sceneName() != "Scene_Game"; ++frame) {
      world->Frame(0.02f);
    }
    ASSERT_EQ(world->sceneName(), "Scene_Game");
    world->Frame(0.02f);
  }
  engine::MeshRenderer* Renderer(const std::string& path) {
    engine::GameObject* object = world->Find(path);
    return object ? object->GetComponent<engine::MeshRenderer>() : nullptr;
  }

  engine::PreferenceStore store{""};
  engine::PhysicsWorld physics;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

// The garage's choice of paint 1 and tyre 2 on the taxi of the game scene itself.
TEST_F(GarageToGameSceneTest, TheGameTaxiWearsTheChosenPaintAndTyres) {
  OpenGarage();
  SV::currentMoney = 10000;
  engine::GameObject* ui = world->Find("UI Root");
  for (const char* call :
       {"Clicked_GetTextureOptions", "Clicked_Texture_1", "Clicked_Buy", "Clicked_Texture_1",
        "Clicked_GetTyreOptions", "Clicked_Tyre_2", "Clicked_Buy", "Clicked_Tyre_2"}) {
    ASSERT_TRUE(ui->SendMessage(call)) << call;
  }
  EXPECT_EQ(SV::currentMoney, 10000 - 1000 - 3000);
  DriveOff();
  auto* body = Renderer("Car/Body");
  auto* wheel = Renderer("Car/FR_Wheel");
  auto* otherWheel = Renderer("Car/RL_Wheel");
  ASSERT_TRUE(body && wheel && otherWheel);
  EXPECT_EQ(body->material().mainTexture->resourcePath, "Texture/car_2");
  EXPECT_EQ(TexturePath(wheel->sharedMaterial()), "Texture/car_3");
  EXPECT_EQ(TexturePath(otherWheel->sharedMaterial()), "Texture/car_3") << "one shared material";
}

// What a player sees of the taxi: the body's paint, its tint and the cabin's colour.
struct TaxiLook {
  std::string paint;
  engine::Color paintPixel, bodyTint, cabin;
};

TaxiLook LookOf(engine::MeshRenderer* body, engine::MeshRenderer* cabin) {
  TaxiLook look;
  if (!body || !cabin || !body->material().mainTexture) return look;
  const engine::Texture2D& texture = *body->material().mainTexture;
  look.paint = texture.resourcePath;
  look.paintPixel = texture.GetPixel(2, 2);  // plain paint, below the band
  look.bodyTint = body->material().color;
  look.cabin = cabin->sharedMaterial() ? cabin->sharedMaterial()->color : engine::Color{};
  return look;
}

void ExpectTheYellowCab(const TaxiLook& look, const char* where) {
  EXPECT_EQ(look.paint, "Texture/car_1") << where << ": the garage's first paint";
  EXPECT_GT(look.paintPixel.r, 0.8f) << where;
  EXPECT_GT(look.paintPixel.g, 0.65f) << where;
  EXPECT_LT(look.paintPixel.b, 0.2f) << where;
  EXPECT_EQ(look.bodyTint, engine::Color::white()) << where << ": the paint shows as it is";
}

// A new player meets the taxi in the showroom first and then drives it: the same yellow cab.
TEST_F(GarageToGameSceneTest, ANewPlayersTaxiIsTheYellowCabInTheGarageAndInTheRound) {
  OpenGarage();
  const TaxiLook showroom = LookOf(Renderer("Car/Body"), Renderer("Car/Body/Cabin"));
  ExpectTheYellowCab(showroom, "garage");
  DriveOff();
  const TaxiLook round = LookOf(Renderer("Car/Body"), Renderer("Car/Body/Cabin"));
  ExpectTheYellowCab(round, "round");
  EXPECT_EQ(round.cabin, showroom.cabin);
}

// A round opened without the garage shows the same cab.
TEST_F(GarageToGameSceneTest, ARoundOpenedDirectlyShowsTheYellowCabToo) {
  world->LoadSceneNow("Scene_Game");
  world->Frame(0.02f);
  ExpectTheYellowCab(LookOf(Renderer("Car/Body"), Renderer("Car/Body/Cabin")), "round");
}

}  // namespace
