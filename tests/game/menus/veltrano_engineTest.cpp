/*
 * Takes the start object from its creation through the splash scene, sign-in and the hiding of the
 * host's splash view, then through its alternating promotion picture and the more-games prompt.
 * Each test creates the object and steps the frames itself, since the work is spread over frames
 * and seconds. The prompt depends on static flags, which the tests set directly in place of a
 * menu.
 */
#include "engine/core/LogCapture.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIPointer.h"
#include "game/promotion/veltrano_engine.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using taxi::veltrano_engine;

class VeltranoTest : public MenuFixture {
 protected:
  veltrano_engine* Create() {
    // The pictures are assigned after AddComponent, so they are not yet there for anything that
    // creation itself runs.
    auto* start = world.CreateObject("veltrano_engine")->AddComponent<veltrano_engine>();
    start->download_games = engine::Texture2D::LoadResource(
        engine::Resources::Resolve("textures/promo_download_games.png").value());
    start->more_games = engine::Texture2D::LoadResource(
        engine::Resources::Resolve("textures/promo_more_games.png").value());
    return start;
  }
};

TEST_F(VeltranoTest, CreationKeepsItAndAsksForTheSplashScene) {
  veltrano_engine* start = Create();
  EXPECT_TRUE(world.sceneLoadPending());
  world.Frame(0.02f);
  EXPECT_EQ(world.sceneName(), "Scene_Splash");
  // Finding the same component after the scene change shows that the object outlived the load.
  EXPECT_EQ(world.Find("veltrano_engine")->GetComponent<veltrano_engine>(), start);
}

TEST_F(VeltranoTest, HidesTheSplashViewOneSecondAfterItsFirstFrame) {
  Create();
  world.Frame(0.02f);  // the first frame starts the routine
  Run(0.96f);
  EXPECT_FALSE(host->splashHidden());
  Run(0.06f);
  EXPECT_TRUE(host->splashHidden());
}

TEST_F(VeltranoTest, SignsInOnlyWhenTheHostSaysSignedOut) {
  // The host is replaced before Create, because the sign-in is over by the end of the first frame.
  host = engine::InstallDesktopHost(false);
  veltrano_engine* start = Create();
  world.Frame(0.02f);
  EXPECT_FALSE(start->is_login);
  EXPECT_TRUE(host->signedIn());
}

TEST_F(VeltranoTest, FailingHostStillHidesTheSplashLater) {
  // Creation and the first frame meet a failing host. It recovers before the second is up, so the
  // splash can go only if the failed sign-in left the routine running.
  host->SetFailing(true);
  engine::LogCapture log;
  Create();
  world.Frame(0.02f);
  EXPECT_TRUE(log.Contains("sign-in"));
  host->SetFailing(false);
  Run(1.1f);
  EXPECT_TRUE(host->splashHidden());
}

TEST_F(VeltranoTest, PictureAlternatesThirtyThenTwentyNineFramesAgainstTwentyTwo) {
  veltrano_engine* start = Create();
  world.Frame(0.02f);
  EXPECT_EQ(start->games, nullptr) << "still while no prompt is open";
  veltrano_engine::is_show_prompt = true;
  std::vector<std::pair<bool, int>> runs;  // (download picture, frames)
  // The 132 frames cover five runs. A run grows until the picture changes, so the result lists run
  // lengths instead of single frames.
  for (int i = 0; i < 30 + 22 + 29 + 22 + 29; ++i) {
    world.Frame(0.02f);
    bool download = start->games == start->download_games;
    if (runs.empty() || runs.back().first != download) runs.push_back({download, 0});
    ++runs.back().second;
  }
  const std::vector<std::pair<bool, int>> expected = {
      {true, 30}, {false, 22}, {true, 29}, {false, 22}, {true, 29}};
  EXPECT_EQ(runs, expected);
}

// The BACK button, or the back key, hands the menu back; a press only counts once the prompt
// is up: the release of a click that opened it does nothing.
TEST_F(VeltranoTest, MoreGamesPromptBackButtonHandsTheMenuBack) {
  veltrano_engine* start = Create();
  start->txt_back = start->more_games;
  world.Frame(0.02f);
  // The back button sits at (640, 260) of the 800 x 480 layout.
  const float x = 650 * engine::Screen::width / 800.0f, y = 270 * engine::Screen::height / 480.0f;
  engine::UIPointer& pointer = engine::UIPointer::current();
  auto open = [] {
    veltrano_engine::is_show_prompt = true;
    veltrano_engine::is_menu = true;
    veltrano_engine::is_active_menu = false;
  };
  auto handedBack = [] {
    return !veltrano_engine::is_show_prompt && veltrano_engine::is_active_menu &&
           !veltrano_engine::is_menu;
  };
  pointer.Follow({x, y}, true, true, false);
  // The press is spent on a frame before the prompt opens, so the prompt sees only the release.
  world.Frame(0.02f);
  open();  // by the press of a button below
  pointer.Follow({x, y}, false, false, true);
  world.Frame(0.02f);
  EXPECT_FALSE(handedBack()) << "the release of the press that opened it";
  for (bool down : {true, false}) {
    pointer.Follow({x, y}, down, down, !down);
    world.Frame(0.02f);
  }
  EXPECT_TRUE(handedBack());
  // The pointer is cleared so that the second closing can come from the back key alone.
  pointer = {};
  open();
  world.Frame(0.02f);
  engine::InputFrame::Close();
  engine::Input::InjectBack();
  world.Frame(0.02f);
  EXPECT_TRUE(handedBack()) << "the back key";
}

}  // namespace
