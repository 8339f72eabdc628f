/*
 * Buys paint and tyres in the garage scene, lets the same world move on to the game scene, and
 * checks the textures on the taxi there. Everything runs in one process, so the choice travels
 * through static values and the preference store, which are reset before and after.
 */
#include <gtest/gtest.h>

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

// The garage's choice of paint 1 and tyre 2 on the taxi of the game scene itself.
TEST(GarageToGameSceneTest, TheGameTaxiWearsTheChosenPaintAndTyres) {
  engine::Time::Reset();
  engine::Input::Reset();
  engine::Log::SetQuiet(true);
  SV::ResetSharedValues();
  engine::PreferenceStore store("");
  engine::PlayerPrefs::SetStore(&store);
  // Declared outside the inner block so that it outlives the world it is added to.
  engine::PhysicsWorld physics;
  {
    engine::World world;
    world.AddSubsystem(physics);
    // As the app boots for a scene opened by name: no consent, no splash scene.
    taxi::PrivacyPolicy::askOnStart = false;
    world.LoadSceneNow("Scene_Engine");
    // Drops any load that Scene_Engine has requested, so the garage is the next scene.
    world.CancelSceneLoad();
    world.LoadSceneNow("Scene_Garage");
    world.Frame(0.02f);
    SV::currentMoney = 10000;
    engine::GameObject* ui = world.Find("UI Root");
    // Each item is picked, bought and picked again: the first pick leads to the purchase, the
    // second puts the item on.
    for (const char* call : {"Clicked_GetTextureOptions", "Clicked_Texture_1", "Clicked_Buy",
                             "Clicked_Texture_1", "Clicked_GetTyreOptions", "Clicked_Tyre_2",
                             "Clicked_Buy", "Clicked_Tyre_2", "Clicked_Exit"}) {
      ASSERT_TRUE(ui->SendMessage(call)) << call;
    }
    EXPECT_EQ(SV::currentMoney, 10000 - 1000 - 3000);
    // The exit does not have to switch scenes at once; 60 frames of 0.02 s allow 1.2 s of game
    // time.
    for (int frame = 0; frame < 60 && world.sceneName() != "Scene_Game"; ++frame) {
      world.Frame(0.02f);
    }
    ASSERT_EQ(world.sceneName(), "Scene_Game");
    world.Frame(0.02f);  // the taxi's first frame paints it
    auto* body = world.Find("Car/Body")->GetComponent<engine::MeshRenderer>();
    auto* wheel = world.Find("Car/FR_Wheel")->GetComponent<engine::MeshRenderer>();
    auto* otherWheel = world.Find("Car/RL_Wheel")->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(body && wheel && otherWheel);
    // Paint 1 is expected as car_2 and tyre 2 as car_3: the texture's number is one above the
    // choice.
    EXPECT_EQ(body->material().mainTexture->resourcePath, "Texture/car_2");
    EXPECT_EQ(TexturePath(wheel->sharedMaterial()), "Texture/car_3");
    EXPECT_EQ(TexturePath(otherWheel->sharedMaterial()), "Texture/car_3") << "one shared material";
    world.RemoveSubsystem(physics);
  }
  taxi::PrivacyPolicy::askOnStart = true;
  engine::PlayerPrefs::SetStore(nullptr);
  SV::ResetSharedValues();
}

}  // namespace
