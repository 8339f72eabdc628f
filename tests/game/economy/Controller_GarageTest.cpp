/*
 * Drives the generated garage scene through its five upgrade lines: what a first run stores, how
 * options are bought, selected and shown, how panels, keys and the buy prompt share control, and
 * what damaged stored values lead to. A test that needs stored values writes them to PlayerPrefs
 * first, because the scene reads them while it opens. It then sends clicks by handler name, or
 * keys, and checks widgets, shared values and the store. Options count from 0 in handlers and
 * stored selections but from 1 in widget names, so Clicked_Speed_2 concerns Button_Option_3.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/economy/Controller_Garage.h"
#include "game/state/PreferenceArrays.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::PlayerPrefs;
using taxi::Controller_Garage;

// The whole stored text of a line with nothing bought yet. It is compared character for character,
// so a change in how arrays are written shows up here as well as a change in the defaults.
constexpr const char* kFirstRunArray = "AQEAAAAAAAAAAAAAAAAAAAA=";
// Same line order as kSelectionKeys below, because the tests use one index for both.
const char* const kArrayKeys[] = {"speed_TotalUnlocked", "texture_TotalUnlocked",
                                  "steer_TotalUnlocked", "repair_TotalUnlocked",
                                  "tyre_TotalUnlocked"};
const char* const kSelectionKeys[] = {"speed_CurrentSelected", "texture_CurrentSelected",
                                      "steer_CurrentSelected", "repair_CurrentSelected",
                                      "tyre_CurrentSelected"};

// The generated garage scene after its first frame, on the given money.
class GarageTest : public EconomyFixture {
 protected:
  // Stored values must be in place before this call. The money goes in before the load, for the
  // scene to start on, and again after the first frame, because the holder's start overwrites it.
  // The function returns void since ASSERT_NE can stand only in a void function.
  void Open(int money = 1000) {
    AddHolder();
    SV::currentMoney = money;
    LoadScene("Scene_Garage");
    world.Frame(0.02f);
    garage = At("UI Root")->GetComponent<Controller_Garage>();
    ASSERT_NE(garage, nullptr);
    SV::currentMoney = money;  // the holder's first start wrote 1000
  }
  // Here n is the number in the widget name, 1 to 4, one more than the stored selection.
  bool Selected(const std::string& panel, int n) {
    return Shown("UI Root/" + panel + "/Button_Option_" + std::to_string(n) + "/IsSelected");
  }
  bool Locked(const std::string& panel, int n) {
    return Shown("UI Root/" + panel + "/Button_Option_" + std::to_string(n) + "/IsLocked");
  }
  // The fill is the selected option's share of four: option 0 gives 0.25 and option 3 gives 1.
  // Without a sprite it returns -1, which no expected meter value equals, so the test reports a
  // failure rather than reading through null.
  float Meter(const std::string& handle) {
    auto* sprite = At("UI Root/Background/" + handle + "/CurrentValue/Meter")
                       ->GetComponent<engine::UISprite>();
    return sprite ? sprite->fillAmount() : -1;
  }
  // The path must name an object that carries a UIButton, as the component is used without a
  // check.
  bool HitEnabled(const std::string& path) {
    return At(path)->GetComponent<engine::UIButton>()->hitAreaEnabled();
  }
  // Every option of every line bought before this visit.
  void PreferenceArraysSetAllUnlocked() {
    // Must run before the garage opens, or the scene will already have loaded its own defaults.
    for (const char* key : kArrayKeys) taxi::PreferenceArrays::SetIntArray(key, {1, 1, 1, 1});
    for (const char* key : kSelectionKeys) PlayerPrefs::SetInt(key, 0);
  }
  // Set by Open and owned by its object in the scene, so it is stale once another scene is loaded.
  Controller_Garage* garage = nullptr;
};

TEST_F(GarageTest, FirstRunStoresFiveFreshLinesWithOptionZeroSelected) {
  Open();
  for (int l = 0; l < 5; ++l) {
    EXPECT_EQ(PlayerPrefs::GetString(kArrayKeys[l]), kFirstRunArray) << kArrayKeys[l];
    EXPECT_TRUE(PlayerPrefs::HasKey(kSelectionKeys[l]));
    // The fallback of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(PlayerPrefs::GetInt(kSelectionKeys[l], -1), 0);
  }
  for (const char* panel : {"Options_TopSpeed", "Options_Textures", "Options_Steer",
                            "Options_Repair", "Options_Tyre"}) {
    EXPECT_TRUE(Selected(panel, 1)) << panel;
    EXPECT_FALSE(Locked(panel, 1)) << panel;
    for (int n = 2; n <= 4; ++n) {
      EXPECT_FALSE(Selected(panel, n)) << panel << n;
      EXPECT_TRUE(Locked(panel, n)) << panel << n;
    }
  }
  EXPECT_EQ(garage->currentScene, Controller_Garage::MAIN_SCREEN);
  EXPECT_FALSE(Shown("UI Root/Prompt_Buy"));
  EXPECT_EQ(SV::carSpeed_Top, 80);
  EXPECT_EQ(SV::carTexture, 0);
  EXPECT_EQ(SV::tyreTexture, 0);
}

// A locked option says what it is and its price on an opaque cover; a bought one shows no
// price; an open panel leaves DRIVE clear.
TEST_F(GarageTest, OptionsNameThemselvesAndAnOpenPanelLeavesDriveClear) {
  // 5000 covers the 3000 that option 2 costs, so the purchase below goes through.
  Open(5000);
  const std::string option = "UI Root/Options_TopSpeed/Button_Option_2";
  EXPECT_EQ(Text(option + "/IsLocked/Caption"), Text(option + "/Label"));
  EXPECT_EQ(Text(option + "/IsLocked/Label"), "LOCKED  3000 $");
  EXPECT_EQ(At(option + "/IsLocked")->GetComponent<engine::UISprite>()->alpha(), 1);
  Call("UI Root", "Clicked_GetSpeedOptions");
  Call("UI Root", "Clicked_Speed_1");
  Call("UI Root", "Clicked_Buy");
  EXPECT_FALSE(Locked("Options_TopSpeed", 2));
  // Walks the option's direct children and skips the inactive ones, because a hidden widget may
  // keep its price text without the player seeing it.
  for (engine::Transform* child : At(option)->transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    auto* label = child->gameObject().GetComponent<engine::UILabel>();
    EXPECT_TRUE(!label || label->text().find('$') == std::string::npos) << label->text();
  }

  // Thirty frames of 0.02 s make 0.6 s, which gives the panel time to slide in before its place is
  // measured.
  for (int i = 0; i < 30; ++i) world.Frame(0.02f);
  // Both under the UI root, whose own place is the origin.
  auto box = [&](const std::string& holder, const std::string& widget) {
    // Adding two local positions is enough because the widget is a direct child of the holder. The
    // sum is the widget's centre, so half the size is taken off to get the corner: a centre at x
    // 100 with width 40 starts at 80.
    const engine::Vector3 at =
        At(holder)->transform().localPosition() + At(widget)->transform().localPosition();
    auto* w = At(widget)->GetComponent<engine::UISprite>();
    return engine::Rect(at.x - w->width / 2, at.y - w->height / 2, w->width, w->height);
  };
  const engine::Rect panel = box("UI Root/Options_TopSpeed", "UI Root/Options_TopSpeed/Back");
  const engine::Rect drive = box("UI Root/Background", "UI Root/Background/Button_Exit");
  // Two rectangles are apart when one ends before the other begins on at least one axis. Edges
  // that just touch count as apart.
  const bool apart = panel.xMax() <= drive.x || drive.xMax() <= panel.x ||
                     panel.yMax() <= drive.y || drive.yMax() <= panel.y;
  EXPECT_TRUE(apart) << panel.x << ".." << panel.xMax() << " / " << drive.x << ".." << drive.xMax();
}

// After damage the store keeps the values that passed their checks; a key that is gone takes
// only its own value with it.
TEST_F(GarageTest, AMissingKeyGetsItsDefaultAndTheBoughtOptionsStay) {
  // One round per missing key: a selection, an array, and a selection of another line. The texture
  // line loses nothing in any round, so its bought option must survive all three.
  for (const char* gone :
       {"speed_CurrentSelected", "speed_TotalUnlocked", "tyre_CurrentSelected"}) {
    SCOPED_TRACE(gone);
    PlayerPrefs::DeleteAll();
    taxi::PreferenceArrays::SetIntArray("speed_TotalUnlocked", {1, 1, 0, 0});
    taxi::PreferenceArrays::SetIntArray("texture_TotalUnlocked", {1, 0, 1, 0});
    taxi::PreferenceArrays::SetIntArray("steer_TotalUnlocked", {1, 0, 0, 0});
    taxi::PreferenceArrays::SetIntArray("repair_TotalUnlocked", {1, 0, 0, 0});
    taxi::PreferenceArrays::SetIntArray("tyre_TotalUnlocked", {1, 1, 1, 0});
    for (const char* key : kSelectionKeys) PlayerPrefs::SetInt(key, 0);
    // Selection 2 is valid here because the texture array above marks index 2 as bought. On screen
    // it is Button_Option_3.
    PlayerPrefs::SetInt("texture_CurrentSelected", 2);
    PlayerPrefs::SetInt("speed_CurrentSelected", 1);
    PlayerPrefs::SetInt("tyre_CurrentSelected", 2);
    // Deleted last, after the complete set is written, so that exactly one key is missing when the
    // garage opens.
    PlayerPrefs::DeleteKey(gone);
    Open();
    EXPECT_TRUE(Selected("Options_Textures", 3)) << "the bought paint stays chosen";
    EXPECT_FALSE(Locked("Options_Textures", 3));
    EXPECT_EQ(SV::carTexture, 2);
    EXPECT_FALSE(Locked("Options_Tyre", 3)) << "the bought tyres stay unlocked";
    EXPECT_TRUE(PlayerPrefs::HasKey(gone)) << "the default is stored again";
    // Index 1 of the speed line was bought, so Button_Option_2 stays unlocked unless the array
    // itself is the missing key. In that round the default array locks it again.
    const bool speedKept = std::string(gone) != "speed_TotalUnlocked";
    EXPECT_EQ(!Locked("Options_TopSpeed", 2), speedKept);
    // Leaves the garage, so the next round's Open loads it anew from the store.
    world.LoadSceneNow("Scene_MainMenu");
  }
}

TEST_F(GarageTest, BuyingWithExactlyTheCostUnlocksWithoutSelecting) {
  Open(8000);
  // Kept from before the purchase, because the test checks the rise by one and not a fixed total.
  const int engines = SV::totalCarValue;
  Call("UI Root", "Clicked_GetSpeedOptions");
  Call("UI Root", "Clicked_Speed_2");
  ASSERT_TRUE(Shown("UI Root/Prompt_Buy"));
  EXPECT_EQ(Text("UI Root/Prompt_Buy/itemCost/Label"), "8000");
  EXPECT_EQ(Text("UI Root/Prompt_Buy/inAccount/Label"), "8000");
  EXPECT_EQ(garage->itemToBuy, Controller_Garage::CAT_SPEED_ITEM_2);
  EXPECT_FALSE(HitEnabled("UI Root/Options_TopSpeed/Button_Option_3")) << "prompt blocks";

  Call("UI Root", "Clicked_Buy");
  EXPECT_EQ(SV::currentMoney, 0);
  EXPECT_EQ(PlayerPrefs::GetString("speed_TotalUnlocked"), "AQEAAAAAAAAAAQAAAAAAAAA=");
  // Buying changes the array and the money but leaves the selection at option 0. Choosing the new
  // option takes another click.
  EXPECT_EQ(garage->speed_CurrentSelected, 0);
  EXPECT_TRUE(Selected("Options_TopSpeed", 1));
  EXPECT_FALSE(Locked("Options_TopSpeed", 3));
  EXPECT_EQ(SV::totalCarValue, engines + 1);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney", -1), 0) << "shared values saved";
  EXPECT_EQ(PlayerPrefs::GetInt("totalCarValue", -1), engines + 1);
  EXPECT_FALSE(Shown("UI Root/Prompt_Buy"));
  EXPECT_TRUE(HitEnabled("UI Root/Options_TopSpeed/Button_Option_3"));
  // The label is read after one more frame, which lets the scene show the new amount.
  world.Frame(0.02f);
  EXPECT_EQ(Text("UI Root/Background/Money/Label"), "0");
}

TEST_F(GarageTest, BuyingOneShortOnlySavesAndKeepsThePrompt) {
  Open(7999);
  Call("UI Root", "Clicked_GetSpeedOptions");
  Call("UI Root", "Clicked_Speed_2");
  // Plants a wrong amount in the store. Finding 7999 there afterwards proves that the refused
  // purchase still ran the save.
  PlayerPrefs::SetInt("currentMoney", 5);
  Call("UI Root", "Clicked_Buy");
  EXPECT_EQ(SV::currentMoney, 7999);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), 7999) << "the save still ran";
  EXPECT_EQ(PlayerPrefs::GetString("speed_TotalUnlocked"), kFirstRunArray);
  EXPECT_TRUE(Shown("UI Root/Prompt_Buy"));
  EXPECT_TRUE(Locked("Options_TopSpeed", 3));
  Call("UI Root", "Clicked_Cancel");
  EXPECT_FALSE(Shown("UI Root/Prompt_Buy"));
  EXPECT_TRUE(HitEnabled("UI Root/Options_TopSpeed/Button_Option_3"));
}

TEST_F(GarageTest, SelectingAppliesEachLinesEffectAndMeter) {
  PreferenceArraysSetAllUnlocked();
  Open();
  struct Case {
    const char* handler;
    const char* handle;
    float meter;
  };
  // The number in the handler is the option index and the meter is (index + 1) / 4, so
  // Clicked_Steer_1 gives 2 / 4 = 0.5.
  const Case cases[] = {{"Clicked_Steer_1", "Button_HandleSteer", 0.5f},
                        {"Clicked_Speed_3", "Button_HandleTopSpeed", 1.0f},
                        {"Clicked_Texture_2", "Button_HandleTexture", 0.75f},
                        {"Clicked_Tyre_0", "Button_HandleTyre", 0.25f}};
  for (const Case& c : cases) {
    Call("UI Root", c.handler);
    EXPECT_FLOAT_EQ(Meter(c.handle), c.meter) << c.handler;
  }
  EXPECT_EQ(SV::carSTEER_Max, 21);
  EXPECT_EQ(SV::carSTEER_Min, 15);
  EXPECT_EQ(SV::carSpeed_Top, 150);
  EXPECT_EQ(SV::carTexture, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("steer_CurrentSelected"), 1);
  auto* body = At("Car/Body")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(body->material().mainTexture, nullptr);
  // The texture files count from 1, so selection 2 shows car_3.
  EXPECT_EQ(body->material().mainTexture->resourcePath, "Texture/car_3");

  // The selected option chosen again is stored again and re-applied.
  SV::carSTEER_Max = 0;
  // With carSTEER_Max at 0 and the key gone, both values can come back only if the handler does
  // its whole work for an option that is already selected.
  PlayerPrefs::DeleteKey("steer_CurrentSelected");
  Call("UI Root", "Clicked_Steer_1");
  EXPECT_EQ(SV::carSTEER_Max, 21);
  EXPECT_EQ(PlayerPrefs::GetInt("steer_CurrentSelected", -1), 1);
}

TEST_F(GarageTest, HandleOfTheOpenPanelDoesNothingAndOkReturnsToTheMainScreen) {
  Open();
  Call("UI Root", "Clicked_GetTyreOptions");
  ASSERT_EQ(garage->currentScene, Controller_Garage::TYRE_OPTIONS);
  world.Frame(0.5f);
  // Taken after half a second of sliding. A slide started again by the second click would move the
  // panel away from this place within the next frame.
  const float x = At("UI Root/Options_Tyre")->transform().localPosition().x;
  Call("UI Root", "Clicked_GetTyreOptions");
  world.Frame(0.02f);
  EXPECT_EQ(garage->currentScene, Controller_Garage::TYRE_OPTIONS);
  EXPECT_FLOAT_EQ(At("UI Root/Options_Tyre")->transform().localPosition().x, x)
      << "no second slide";
  Call("UI Root", "Clicked_Ok_Tyre");
  EXPECT_EQ(garage->currentScene, Controller_Garage::MAIN_SCREEN);
}

TEST_F(GarageTest, ExitSlidesOutAndStartsTheGameHalfASecondLater) {
  Open();
  Call("UI Root", "Clicked_GetRepairOptions");
  world.Frame(0.5f);
  Call("UI Root", "Clicked_Exit");
  EXPECT_TRUE(
      At("UI Root/Options_Repair")->GetComponent<engine::UIAnimation>()->IsPlaying("Options_Out"));
  // 0.3 s is short of the 0.5 s delay, so the launch must still be waiting as a timer and no scene
  // load may have been asked for.
  world.Frame(0.3f);
  EXPECT_FALSE(world.sceneLoadPending());
  EXPECT_TRUE(garage->IsInvoking("LaunchGameScene")) << "the game starts 0.5 s after";
}

TEST_F(GarageTest, KeysOpenChooseAndClose) {
  Open(5000);
  Key("2");
  EXPECT_EQ(garage->currentScene, Controller_Garage::TEXTURE_OPTIONS);
  // The same key now means something else: with the panel open, 2 picks the second option. It is
  // locked, so the prompt appears, and Return pays its 1000 out of 5000.
  Key("2");
  EXPECT_TRUE(Shown("UI Root/Prompt_Buy"));
  Key("return");
  EXPECT_EQ(SV::currentMoney, 4000);
  // The option is bought by now, so this press selects it as index 1 and no prompt follows.
  Key("2");
  EXPECT_EQ(garage->texture_CurrentSelected, 1);
  Key("return");
  EXPECT_EQ(garage->currentScene, Controller_Garage::MAIN_SCREEN);
}

// Damaged stored arrays and selections: the garage opens and every option handler works.
TEST_F(GarageTest, DamagedStoredValuesNeverCrash) {
  const char* const damaged[] = {"",
                                 "AQ==",
                                 "not base64 at all!",
                                 "AAEAAAAAAAAAAAAAAAAAAAA=",
                                 "AQEAAAABAAAAAQAAAAEAAAABAAAA",
                                 "AQEAAAA="};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    PlayerPrefs::DeleteAll();
    for (const char* key : kArrayKeys) PlayerPrefs::SetString(key, text);
    // 77 lies outside the option indexes 0 to 3, so the selections are damaged along with the
    // arrays.
    for (const char* key : kSelectionKeys) PlayerPrefs::SetInt(key, 77);
    engine::LogCapture log;
    LoadScene("Scene_Garage");
    world.Frame(0.02f);
    // Looked up again in every round, because each load builds a new garage.
    auto* g = At("UI Root")->GetComponent<Controller_Garage>();
    ASSERT_NE(g, nullptr);
    for (int l = 0; l < 5; ++l) {
      for (int n = 0; n < 4; ++n) {
        g->Clicked_Option(static_cast<Controller_Garage::Line>(l), n);
        // Closes a prompt the click may have opened, so that it does not stand in the way of the
        // next option.
        g->Clicked_Cancel();
      }
    }
    // Whatever text was stored, the array must end up with four entries, one per option.
    EXPECT_EQ(g->speed_TotalUnlocked.size(), 4u);
  }
}

// The buy prompt owns the keys while it shows: the garage's own keys (a line's number, Return
// to drive off, the back key to leave) wait, and the prompt answers Escape with CANCEL and
// Return with BUY, the purchase the player confirmed.
TEST_F(GarageTest, TheBuyPromptTakesTheGaragesKeys) {
  Open(8000);
  Call("UI Root", "Clicked_GetSpeedOptions");
  world.Frame(0.02f);
  // Index 2 costs exactly the 8000 opened with, so a completed purchase leaves 0 and a cancelled
  // one leaves 8000.
  Call("UI Root", "Clicked_Speed_2");
  world.Frame(0.02f);
  ASSERT_TRUE(Shown("UI Root/Prompt_Buy"));
  const int scene = garage->currentScene;
  Key("1");
  world.Frame(0.02f);
  EXPECT_EQ(garage->currentScene, scene) << "a line's key below the prompt";
  engine::InputFrame::Close();
  engine::Input::InjectBack();
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_FALSE(Shown("UI Root/Prompt_Buy")) << "Escape is CANCEL";
  EXPECT_EQ(SV::currentMoney, 8000);
  EXPECT_FALSE(world.sceneLoadPending()) << "the same Escape does not leave the garage";
  // The cancelled prompt is opened again with the money untouched, so Return can be tried on the
  // same purchase.
  Call("UI Root", "Clicked_Speed_2");
  world.Frame(0.02f);
  Key("return");
  world.Frame(0.02f);
  EXPECT_FALSE(Shown("UI Root/Prompt_Buy"));
  EXPECT_EQ(SV::currentMoney, 0) << "Return is BUY";
  EXPECT_FALSE(world.sceneLoadPending()) << "the same Return does not drive off";
}

}  // namespace
