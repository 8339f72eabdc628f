/*
 * Checks that the game's UI template contains what the code addresses by name: object paths,
 * components, animation clips and button handlers. These links are plain strings, so a renamed
 * object would still compile and only show up at run time. The fixture builds the UI from the
 * template for each test; some tests inspect it as built, others run its first frame through
 * BeginPlay and then look at the controller's fields or click buttons. One test also inspects the
 * texels of the atlas the sprites are drawn from.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/round/MiniMapScript.h"
#include "tests/game/round/GameUIFixture.h"

namespace {

using GameUITemplateTest = GameUIFixture;

// False both when the path doesn't exist and when the object there lacks the component, so a wrong
// path gives a failed expectation and no null access.
template <class T>
bool Has(engine::GameObject* root, const std::string& path) {
  engine::Transform* found = root->transform().Find(path);
  return found && found->gameObject().GetComponent<T>() != nullptr;
}

// Needs three things in turn, the object, its animation component and a clip of that name, and is
// false at the first one missing.
bool HasClip(engine::GameObject* root, const std::string& path, const char* clip) {
  engine::Transform* found = root->transform().Find(path);
  auto* animation = found ? found->gameObject().GetComponent<engine::UIAnimation>() : nullptr;
  return animation && animation->FindClip(clip);
}

TEST_F(GameUITemplateTest, HoldsEveryPathTheRoundControllerLooksUp) {
  for (const char* path : {"GamePlay/Timer/Label", "GamePlay/Money/Label", "GamePlay/Score/Label",
                           "GamePlay/SpeedoMeter/meter_2/text", "GamePlay/SpeedoMeter/meter_3/text",
                           "MessageCentre/Sprite_LowerMessage/message", "Prompts/ScorePrompt/Label",
                           "Prompts/TimerPrompt/Label", "Prompts/MoneyPrompt/Label"}) {
    EXPECT_TRUE(Has<engine::UILabel>(uiRoot, path)) << path;
  }
  // This text is a sprite, unlike those of meter_2 and meter_3 above, which are labels.
  EXPECT_TRUE(Has<engine::UISprite>(uiRoot, "GamePlay/SpeedoMeter/meter/text"));
  EXPECT_TRUE(HasClip(uiRoot, "MessageCentre/Sprite_LowerMessage", "showLowerMessage"));
  EXPECT_TRUE(HasClip(uiRoot, "Prompts/ScorePrompt", "scorePromptAnim"));
  EXPECT_TRUE(HasClip(uiRoot, "Prompts/TimerPrompt", "timerPromptAnim"));
  EXPECT_TRUE(HasClip(uiRoot, "Prompts/MoneyPrompt", "moneyPromptAnim"));
  // The same object must be reachable by its full path from the world as well as from the UI's
  // root. That ties the root's name to "UI Root", the name BuildUI gives it.
  EXPECT_EQ(world.Find("UI Root/MessageCentre/Sprite_LowerMessage"),
            At("MessageCentre/Sprite_LowerMessage"));
  EXPECT_NE(uiRoot->GetComponent<engine::UIRoot>(), nullptr);
  EXPECT_NE(uiRoot->GetComponent<taxi::MiniMapScript>(), nullptr);
}

// Rounded panels and buttons stay crisp when the UI is scaled: their corners are drawn unstretched
// (nine slices), from at least one atlas texel per screen pixel at 1920 x 1080 (1.5 px per UI
// unit), with smoothed edges.
TEST_F(GameUITemplateTest, RoundedSpritesKeepSmoothUnstretchedCornersUpTo1080p) {
  auto atlas = engine::Resources::Load<engine::UIAtlas>(engine::UISprite::kDefaultAtlas);
  ASSERT_NE(atlas, nullptr);
  // 1080 / 720 = 1.5 screen pixels per UI unit. An atlas with fewer texels per unit would be
  // enlarged at that size and look soft.
  EXPECT_GE(atlas->pixelsPerUnit, 1080 / 720.0f);
  const engine::Texture2D& texture = *atlas->texture;
  for (const char* name : {"button", "panel", "for_hire", "booked"}) {
    SCOPED_TRACE(name);
    const engine::UIAtlas::Sprite* sprite = atlas->Find(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->sliced());
    int smooth = 0;  // texels of the top-left corner neither clear nor solid
    for (int y = 0; y < static_cast<int>(sprite->border.top); ++y) {
      for (int x = 0; x < static_cast<int>(sprite->border.left); ++x) {
        // The sprite's rectangle counts rows from the top and GetPixel from the bottom, so the row
        // is flipped: in a texture 256 high, a sprite at y = 10 has its first row at 256 - 1 - 10
        // - 0 = 245.
        const float a = texture
                            .GetPixel(static_cast<int>(sprite->pixels.x) + x,
                                      texture.height() - 1 - static_cast<int>(sprite->pixels.y) - y)
                            .a;
        // The comparison adds 1 or 0. A hard-edged corner has only alphas near 0 or 1 and would
        // leave the count at 0.
        smooth += a > 0.05f && a < 0.95f;
      }
    }
    EXPECT_GE(smooth, 8);
  }
}

TEST_F(GameUITemplateTest, HoldsEveryPathTheScreenControllerLooksUp) {
  // The controller's fields are read after the UI's first frame, which BeginPlay runs.
  BeginPlay();
  for (engine::GameObject* found :
       {gui->menu_GamePlay, gui->menu_GamePause, gui->menu_GameOver, gui->menu_GameComp,
        gui->menu_ControlOption, gui->menu_FareOption, gui->messageCentre, gui->showStat,
        gui->handBrake, gui->handBrake_Mid, gui->bonusButton, gui->accelerator, gui->brake,
        gui->tutorialParent, gui->tutorial_Back, gui->tutorial_Next, gui->LeftRightPanel}) {
    EXPECT_NE(found, nullptr);
  }
  for (engine::GameObject* page : gui->tutorial) EXPECT_NE(page, nullptr);
  EXPECT_NE(gui->label_ScoreLose, nullptr);
  EXPECT_NE(gui->label_ScoreWin, nullptr);
  EXPECT_NE(gui->speed_leftBar, nullptr);
  EXPECT_NE(gui->speed_rightBar, nullptr);
  EXPECT_TRUE(Has<engine::UILabel>(uiRoot, "GamePlay/Stat/header"));
  EXPECT_TRUE(Has<engine::UILabel>(uiRoot, "GamePlay/Stat/data"));
  EXPECT_TRUE(HasClip(uiRoot, "GamePlay/Stat", "ShowStat"));
  // Both control choices appear on two screens, the pause menu and the control options, and each
  // needs its own selection mark.
  for (int i = 1; i <= 2; ++i) {
    const std::string control = "control_" + std::to_string(i);
    EXPECT_NE(At("GamePause/Background_Pause/" + control + "/isSelected"), nullptr);
    EXPECT_NE(At("menu_ControlOption/Control_Option/" + control + "/isSelected"), nullptr);
  }
  EXPECT_NE(At("menu_ControlOption/Control_Option/Button_DontShowAgain/tickMark"), nullptr);
  // At already reports a missing object together with its path, so a failure names the fare
  // concerned.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_NE(At("menu_ControlOption/FareOption/fare_" + std::to_string(i) + "/isSelected"),
              nullptr);
  }
}

TEST_F(GameUITemplateTest, EveryHandlerHasAButtonBoundToItByName) {
  // Collects the method names from the press, release and click lists of the buttons, then looks
  // up each expected handler. The check goes one way: a button bound to a method not listed below
  // is not reported.
  std::set<std::string> bound;
  for (auto* button : uiRoot->GetComponentsInChildren<engine::UIButton>(true)) {
    for (const auto* list : {&button->onPress, &button->onRelease, &button->onClick}) {
      for (const engine::HandlerBinding& call : *list) {
        // The handlers are received by the UI's root object, so a binding aimed at another object
        // would not reach them.
        EXPECT_EQ(call.target, uiRoot) << button->gameObject().path();
        bound.insert(call.method);
      }
    }
  }
  // The nine fare buttons are represented by the first and the last.
  for (const char* handler : {"onPress_Acc",
                              "onRelease_Acc",
                              "onPress_Brake",
                              "onRelease_Brake",
                              "onPress_HB",
                              "onRelease_HB",
                              "onPress_right",
                              "onRelease_right",
                              "onPress_Left",
                              "onRelease_Left",
                              "Clicked_Pause",
                              "Clicked_Resume",
                              "Clicked_Restart",
                              "Clicked_Next",
                              "Clicked_MainMenu",
                              "Clicked_JoyStick",
                              "Clicked_Tilt",
                              "Clicked_DontShow",
                              "Clicked_OkControl",
                              "Clicked_OkFare",
                              "Clicked_BonusButton",
                              "Clicked_Tutorial_Next",
                              "Clicked_Tutorial_Back",
                              "Clicked_Tutorial_Done",
                              "Clicked_Fare_1",
                              "Clicked_Fare_9"}) {
    EXPECT_TRUE(bound.count(handler)) << handler;
  }
}

TEST_F(GameUITemplateTest, WorksBelowAnotherObject) {
  engine::GameObject* canvas = world.CreateObject("Canvas");
  // The UI made by SetUp goes first, and a frame runs before its replacement is built. uiRoot and
  // gui must then both be set again, since At and the checks below work through them and the old
  // pointers belong to the destroyed object.
  engine::Destroy(uiRoot);
  world.Frame(0);
  uiRoot = BuildUI(&canvas->transform());
  gui = uiRoot->GetComponent<taxi::Controller_GUIController>();
  BeginPlay();
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  // With a parent above it the UI is no longer at the top of the scene. Matching the object found
  // below the new root shows that the controller's lookups don't depend on that.
  EXPECT_EQ(gui->menu_GamePlay, At("GamePlay"));
  EXPECT_TRUE(At("GamePlay/Pause")->GetComponent<engine::UIButton>()->Click());
  EXPECT_EQ(SV::currentGameState, SV::GAME_PAUSE);
}

TEST_F(GameUITemplateTest, ThePauseButtonAndTheWonScreensNextButtonWork) {
  BeginPlay();
  // ASSERT and not EXPECT, because the later steps mean nothing if a click had no effect. The
  // first click pauses, and Resume has to lead back to play.
  ASSERT_TRUE(At("GamePlay/Pause")->GetComponent<engine::UIButton>()->Click());
  ASSERT_TRUE(At("GamePause/Background_Pause/Resume")->GetComponent<engine::UIButton>()->Click());
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  // Stands in for a won round: the next wave, the win flag and the state are set before
  // SetGameOver is sent to the UI.
  SV::switchToWave = 2;
  SV::gameWin = true;
  SV::currentGameState = SV::GAME_OVER;
  Call("SetGameOver");
  ASSERT_TRUE(At("GameComp/Background/Next")->GetComponent<engine::UIButton>()->Click());
  // Next must keep the wave already chosen and not advance it again, say to 3. No frame follows,
  // so only the request for a scene load is checked and the scene itself isn't loaded.
  EXPECT_EQ(SV::switchToWave, 2);
  EXPECT_TRUE(world.sceneLoadPending());
}

}  // namespace
