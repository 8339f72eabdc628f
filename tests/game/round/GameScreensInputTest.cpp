/*
 * Opens the pause screen, the end screen, an ad card and a loading panel over a round in play, and
 * checks that input aimed at whatever lies below changes nothing. The fixture feeds pointer, key
 * and back events in and runs a frame of zero length after each step, so handlers act while no
 * game time passes. A snapshot taken once the screen is up is compared after the presses and
 * swipes. Back is then tried, and the loop clears everything away before the next case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/SceneLoader.h"
#include "engine/services/DesktopAdOverlay.h"
#include "engine/services/DesktopAds.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "tests/game/round/GameUIFixture.h"

namespace {

// The round's pause and end screens, and the ad panels and cards over an end screen, own the
// input while they show: the HUD or end screen below them answers no key, press or swipe.
class GameScreensInputTest : public GameUIFixture {
 protected:
  // The ad card and the pointer are shared by the whole process, so they must be cleared here or
  // they would carry over into the next test.
  void TearDown() override {
    engine::DesktopAds::Shared().CloseCard();
    engine::UIPointer::current() = {};
  }
  engine::Vector2 ScreenOf(const std::string& path) {
    engine::GameObject* target = At(path);
    auto* ui = uiRoot->GetComponent<engine::UIRoot>();
    return engine::Vector2(
        ui->LocalToScreen(target->transform()).MultiplyPoint3x4(engine::Vector3::zero()));
  }
  // Press and release get a frame each, so the UI sees them as separate events; the last call
  // leaves the pointer idle. Equal ends make a plain tap.
  void Drag(engine::Vector2 from, engine::Vector2 to) {
    engine::UIPointer& pointer = engine::UIPointer::current();
    pointer.Follow(from, true, true, false);
    world.Frame(0);
    pointer.Follow(to, false, false, true);
    world.Frame(0);
    pointer.Follow(to, false, false, false);
  }
  void Tap(const std::string& key) {
    Key(key, true);
    Key(key, false);
  }
  // Closes the last input frame first, as Key does, so that the back press belongs to the frame
  // run here.
  void Back() {
    engine::InputFrame::Close();
    engine::Input::InjectBack();
    world.Frame(0);
  }
  void GameOver() {
    SV::currentGameState = SV::GAME_OVER;
    Call("SetGameOver");
    world.Frame(0);
  }
  void Card() {
    engine::DesktopAdCard card;
    card.network = "Test network";
    engine::DesktopAds::Shared().ShowCard(std::move(card));
    world.Frame(0);
  }
  // The parts of the round that a stray press could change, compared as a whole by the defaulted
  // operator.
  struct Below {
    int state, wave;
    bool accelerating, loading;
    bool operator==(const Below&) const = default;
  };
  Below Now() {
    return {SV::currentGameState, SV::currentWave, SV::isAccPressed, world.sceneLoadPending()};
  }
};

TEST_F(GameScreensInputTest, NothingBelowAScreenOrAdOfTheRoundActs) {
  engine::GameObject* prompts = engine::SceneLoader::BuildObject(
      world, {{"template", "templates/AdPrompts"}, {"name", "AdPrompts"}}, "test", nullptr);
  world.CreateObject("Ads")->AddComponent<engine::DesktopAdOverlay>();  // draws and closes cards
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shown;
    bool backCloses;
  };
  auto card = [] { return engine::DesktopAds::Shared().card().has_value(); };
  const Case cases[] = {
      {"pause screen", [this] { Call("Clicked_Pause"); }, [this] { return Shown("GamePause"); },
       true},
      {"end screen", [this] { GameOver(); }, [this] { return Shown("GameOver"); }, false},
      {"interstitial over the end screen",
       [this] {
         GameOver();
         Card();
       },
       card, true},
      {"loading panel over the end screen",
       [this, prompts] {
         GameOver();
         prompts->transform().Find("InterLoadingPrompt")->gameObject().SetActive(true);
       },
       [prompts] {
         return prompts->transform().Find("InterLoadingPrompt")->gameObject().activeSelf();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeginPlay(2);
    SV::currentWave = 3;
    c.open();
    world.Frame(0);
    ASSERT_TRUE(c.shown());
    // Taken after the opening, because that changes the state itself: GameOver sets GAME_OVER.
    const Below before = Now();
    const engine::Vector2 gas = ScreenOf("GamePlay/Accelerator");
    const engine::Vector2 pause = ScreenOf("GamePlay/Pause");
    Drag(gas, gas);
    EXPECT_EQ(Now(), before) << "a press on the HUD's GAS below";
    Drag(pause, {pause.x - 300, pause.y});
    EXPECT_EQ(Now(), before) << "a swipe across the HUD";
    // Compared as std::string, since comparing two char pointers would compare addresses. The
    // uncovered end screen is left out because nothing lies over its keys and buttons.
    if (c.name != std::string("pause screen") && c.name != std::string("end screen")) {
      // Over the end screen: neither its keys nor its buttons answer.
      Tap("return");
      Tap("r");
      const engine::Vector2 next = ScreenOf("GameOver/Background/Next");
      Drag(next, next);
      EXPECT_EQ(Now(), before) << "the end screen under the ad";
    }
    Back();
    world.Frame(0);
    EXPECT_EQ(c.shown(), !c.backCloses);
    // Undoes every kind of opening whichever case ran, so the next case starts from a bare HUD.
    engine::DesktopAds::Shared().CloseCard();
    prompts->transform().Find("InterLoadingPrompt")->gameObject().SetActive(false);
    Call("Clicked_Resume");
    SV::currentGameState = SV::GAME_PLAY;
    At("GameOver")->SetActive(false);
    world.Frame(0);
    world.Frame(0);
    EXPECT_TRUE(engine::InputLayer::screen().ownsInput()) << "something still covers the HUD";
  }
}

}  // namespace
