/*
 * Runs the main menu as loaded from its scene file and drives it in three ways: by sending handler
 * names to UI Root, by key taps, and by pointer presses that go through the UI's own hit search.
 * SetUp starts the objects that outlive a scene before it loads the menu, since the menu works
 * with the ad, rating and achievement objects. The expectations compare the page code in
 * `currentMenu` with the objects really shown, and the static flags of veltrano_engine with the
 * banner state. Those flags and the SV values are shared by the whole program, so a test that
 * opens a prompt has to follow its closing as well.
 */
#include <functional>

#include "engine/core/LogCapture.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/Settings.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollBar.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdEngine.h"
#include "game/economy/Daily_Bonus_Controller.h"
#include "game/menus/Controller_AchieManager.h"
#include "game/menus/Controller_MainMenu.h"
#include "game/promotion/Rateus_Handler.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Menu = taxi::Controller_MainMenu;

// The main menu scene from its scene file, with the run-long objects of the first scene.
class MainMenuTest : public MenuFixture {
 protected:
  // The order matters: the holder and the long-lived objects come first and get a frame to start,
  // then the day's bonus is marked as taken so that its panel does not cover the menu, and only
  // then is the menu loaded.
  void SetUp() override {
    MakeHolder();
    for (const char* name : {"AdEngine", "Rate_Us", "Controller_AchieManager"}) {
      engine::GameObject* object = world.CreateObject(name);
      // Without this the scene load in OpenMenu would remove the object, and `achievements` would
      // point at nothing.
      engine::DontDestroyOnLoad(object);
    }
    world.Find("AdEngine")->AddComponent<taxi::AdEngine>();
    world.Find("Rate_Us")->AddComponent<taxi::Rateus_Handler>();
    world.Find("Rate_Us")->AddComponent<taxi::RewardVideoCalling>();
    achievements =
        world.Find("Controller_AchieManager")->AddComponent<taxi::Controller_AchieManager>();
    world.Frame(0.02f);
    TakeTodaysBonusEarlier();
    OpenMenu();
  }
  // Loads the scene afresh, so every pointer into the earlier menu is stale afterwards; `menu` is
  // fetched again here, and callers must look up anything else themselves.
  void OpenMenu() {
    world.LoadSceneNow("Scene_MainMenu");
    world.Frame(0.02f);
    menu = world.Find("UI Root")->GetComponent<Menu>();
    ASSERT_NE(menu, nullptr);
  }
  // A mouse click on the middle of the object at `path`, as the window delivers it.
  void Press(const std::string& path) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // expectations.
    engine::GameObject* target = world.Find(path);
    ASSERT_NE(target, nullptr) << path;
    auto* ui = world.Find("UI Root")->GetComponent<engine::UIRoot>();
    // Maps the object's own origin to screen pixels, so the press lands wherever the current
    // screen size puts the button.
    engine::Vector3 at =
        ui->LocalToScreen(target->transform()).MultiplyPoint3x4(engine::Vector3::zero());
    engine::UIPointer& pointer = engine::UIPointer::current();
    // Press and current position are the same, so the pair of frames reads as a click and not as a
    // swipe.
    pointer.position = pointer.pressPosition = {at.x, at.y};
    // One frame with the pointer down and one with it released, since a click needs both.
    for (bool down : {true, false}) {
      // Ends the previous frame's input first, so that the press and the release are seen as
      // separate changes.
      engine::InputFrame::Close();
      // The pointer state is given twice: to engine::Input, which is all the swipe tests use, and
      // to the UIPointer, which also carries the pressed and released marks.
      engine::Input::InjectPointer(at.x, at.y, down);
      pointer.down = down;
      pointer.pressedThisFrame = down;
      pointer.releasedThisFrame = !down;
      world.Frame(0.02f);
    }
    // Clears the release mark, which would otherwise still be set in the frames that follow.
    pointer = {};
  }
  // Reaches a handler directly by name, past keys, buttons and anything that covers them. Whether
  // a real press would get there is tested with Press and Tap instead.
  bool Call(const std::string& handler) { return world.Find("UI Root")->SendMessage(handler); }
  std::string Detail() {
    return world.Find("UI Root/Achievment/Detail")->GetComponent<engine::UILabel>()->text();
  }
  // `button` is one of the three carousel buttons under Butons_MainMenu, a path spelled that way
  // in the scene.
  std::string Caption(const char* button) {
    return world.Find(std::string("UI Root/MainMenu/Butons_MainMenu/") + button + "/Label")
        ->GetComponent<engine::UILabel>()
        ->text();
  }

  // Valid until the next OpenMenu, which replaces it.
  Menu* menu = nullptr;
  // Lives through scene loads; tests set the licence on it directly instead of earning it.
  taxi::Controller_AchieManager* achievements = nullptr;
};

TEST_F(MainMenuTest, StartShowsOnlyTheMainPageAndResetsTheRound) {
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
  EXPECT_TRUE(Shown("UI Root/MainMenu"));
  for (const char* page :
       {"UI Root/AboutMenu", "UI Root/Achievment", "UI Root/LicenseMenu", "UI Root/HelpMenu",
        "UI Root/LoadingMenu", "UI Root/privacy_policy_prompt", "UI Root/Exit_prompt",
        "UI Root/OptionsMenu"}) {
    EXPECT_FALSE(Shown(page)) << page;
  }
  EXPECT_EQ(SV::currentLoadedScene, SV::SCENE_ENGINE);
  EXPECT_EQ(SV::currentGameState, SV::NOT_IN_SCENE);
  EXPECT_EQ(SV::switchToWave, 1);
  // The key is absent from a new store, so its presence shows that the menu saved while it
  // started.
  EXPECT_TRUE(store.HasKey("totalCrash")) << "saved with SetPrefs_All";
  // The swipe limit follows the screen width, for example 128 pixels on a screen 1280 wide.
  EXPECT_FLOAT_EQ(menu->touchThreshhold_X, engine::Screen::width * 0.1f);
  EXPECT_EQ(Caption("Button_Current"), "PLAY");
}

// Play, Sound, Options, Achievements, Licence, Help, and round again.
TEST_F(MainMenuTest, CarouselStepsForwardWithOptionsAfterSoundAndBackWraps) {
  // The codes do not run in screen order: Options stands between 3 (Sound) and 4 (Achievements)
  // with a code of its own, so a plain plus one would miss it. From Play, which is 2, six steps
  // lead back to 2.
  const int forward[] = {3, Menu::OPTIONS_OPTION, 4, 5, 6, 2};
  for (int expected : forward) {
    EXPECT_TRUE(Call("Clicked_Next"));
    EXPECT_EQ(menu->currentOptionButton, expected);
  }
  EXPECT_EQ(menu->prevOptionButton, 6);
  EXPECT_EQ(menu->nextOptionButton, 3);
  // One step back from Play goes round to 6, Help; its neighbours are then 5 and, across the wrap,
  // 2.
  Call("Clicked_Prev");
  EXPECT_EQ(menu->currentOptionButton, 6);
  EXPECT_EQ(menu->prevOptionButton, 5);
  EXPECT_EQ(menu->nextOptionButton, 2);
  EXPECT_EQ(Caption("Button_Current"), "HELP");
  EXPECT_EQ(Caption("Button_Next"), "PLAY");
}

TEST_F(MainMenuTest, SwipeShorterThanATenthOfTheScreenChangesNothing) {
  struct Case {
    float fromX, toX;
    int option;
  };
  const float tenth = engine::Screen::width * 0.1f;
  // The cases run on one menu, so each expected option builds on the one before. At 1280 pixels
  // wide the tenth is 128: a move left of 127 keeps option 2, one of 129 steps to 3, a move right
  // of 129 steps back to 2, and one of 127 keeps it.
  const Case cases[] = {{600, 600 - tenth + 1, 2},
                        {600, 600 - tenth - 1, 3},
                        {600, 600 + tenth + 1, 2},
                        {600, 600 + tenth - 1, 2}};
  for (const Case& c : cases) {
    engine::InputFrame::Close();
    engine::Input::InjectPointer(c.fromX, 100, true);
    world.Frame(0.02f);
    engine::InputFrame::Close();
    engine::Input::InjectPointer(c.toX, 100, false);
    world.Frame(0.02f);
    EXPECT_EQ(menu->currentOptionButton, c.option) << c.fromX << " -> " << c.toX;
  }
}

TEST_F(MainMenuTest, LicencePagesStayWithinOneAndNine) {
  // Set before the page opens, because the menu takes its own copy of the number from the manager.
  achievements->totalLicence = 3;
  Call("Clicked_License");
  EXPECT_EQ(menu->totalLicence, 3);
  // Eight steps are enough to get from licence 1 to 9; the other four must stop there and not wrap
  // round.
  for (int i = 0; i < 12; ++i) Call("Clicked_NextLicence");
  EXPECT_EQ(menu->currentLicenceShow, 9);
  EXPECT_TRUE(Shown("UI Root/LicenseMenu/Lic_9"));
  // A licence's Background is the cover for one not yet earned, so with three licences it shows on
  // page 9 but not on pages 1 and 3.
  EXPECT_TRUE(Shown("UI Root/LicenseMenu/Lic_9/Background")) << "licence 9 not earned";
  for (int i = 0; i < 12; ++i) Call("Clicked_PrevLicence");
  EXPECT_EQ(menu->currentLicenceShow, 1);
  EXPECT_FALSE(Shown("UI Root/LicenseMenu/Lic_9"));
  EXPECT_TRUE(Shown("UI Root/LicenseMenu/Lic_1"));
  EXPECT_FALSE(Shown("UI Root/LicenseMenu/Lic_1/Background"));
  Call("Clicked_NextLicence");
  Call("Clicked_NextLicence");
  EXPECT_FALSE(Shown("UI Root/LicenseMenu/Lic_3/Background")) << "licence 3 earned";
}

TEST_F(MainMenuTest, SoundToggleWorksOnEveryPageAndSavesAtOnce) {
  auto* picture =
      world.Find("UI Root/MainMenu/Button_Sound/SoundOn")->GetComponent<engine::UISprite>();
  // The music source sits on the holder object, not in the menu scene.
  auto* music = world.Find("Controller_StaticValues")->GetComponent<engine::AudioSource>();
  EXPECT_EQ(picture->spriteName(), "sound_on");
  struct Page {
    const char* open;
    const char* close;
  };
  // A null `open` is the main page itself. Play comes last, since no handler leads back from the
  // loading page.
  const Page pages[] = {{nullptr, nullptr},
                        {"Clicked_About", "Clicked_Back"},
                        {"Clicked_Help", "Clicked_Back"},
                        {"Clicked_Achievment", "Clicked_Back"},
                        {"Clicked_License", "Clicked_Back"},
                        {"Clicked_Options", "Clicked_Back"},
                        {"Clicked_ExitPrompt", "exit_no"},
                        {"OnPrivacyClick", "OnprivacyBackClick"},
                        {"Clicked_Play", nullptr}};
  int expected = SV::isSound;
  for (const Page& page : pages) {
    if (page.open) Call(page.open);
    Call("Clicked_Sound");
    // The setting is never put back between pages, so each page has to flip what the one before
    // left. Testing every page from the same start could hide a toggle that only ever sets one
    // value.
    expected = 1 - expected;
    EXPECT_EQ(SV::isSound, expected) << (page.open ? page.open : "main page");
    EXPECT_EQ(store.GetInt("isSound", -1), expected);
    EXPECT_EQ(music->mute, expected == 0);
    EXPECT_EQ(picture->spriteName(), expected == 1 ? "sound_on" : "sound_off");
    if (page.close) Call(page.close);
  }
  EXPECT_EQ(menu->currentMenu, Menu::LOAD_MENU) << "the toggle leaves the page alone";
}

// Follows one back key press in each direction. Opening the prompt raises is_show_prompt, which
// goes with a hidden banner; closing it lowers that flag and sends is_active_menu to restore the
// page, and the menu must use that flag up, or it would stay raised for a later frame.
TEST_F(MainMenuTest, BackKeyOpensAndClosesTheExitPromptWithTheBanner) {
  EXPECT_TRUE(taxi::AdEngine::_instance->is_banner) << "the menu shows the banner";
  Back();
  EXPECT_EQ(menu->currentMenu, Menu::EXIT_MENU);
  EXPECT_TRUE(Shown("UI Root/Exit_prompt"));
  EXPECT_FALSE(Shown("UI Root/MainMenu"));
  EXPECT_TRUE(taxi::veltrano_engine::is_show_prompt);
  EXPECT_FALSE(taxi::AdEngine::_instance->is_banner);
  Back();
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
  EXPECT_FALSE(Shown("UI Root/Exit_prompt"));
  EXPECT_TRUE(Shown("UI Root/MainMenu")) << "is_active_menu brings the page back";
  EXPECT_FALSE(taxi::veltrano_engine::is_show_prompt);
  EXPECT_FALSE(taxi::veltrano_engine::is_active_menu);
  EXPECT_TRUE(taxi::AdEngine::_instance->is_banner);
}

TEST_F(MainMenuTest, QuitButtonOpensTheExitPromptFromTheMainPageOnly) {
  // From the help page the handler must do nothing, or the prompt would open over a page other
  // than the main one.
  Call("Clicked_Help");
  Call("Clicked_ExitPrompt");
  EXPECT_EQ(menu->currentMenu, Menu::HELP_MENU);
  Call("Clicked_Back");
  // Clicks the real button, which shows that the scene connects it to the handler; Click reports
  // whether the button took it.
  ASSERT_TRUE(
      world.Find("UI Root/MainMenu/Button_Quit")->GetComponent<engine::UIButton>()->Click());
  EXPECT_EQ(menu->currentMenu, Menu::EXIT_MENU);
  EXPECT_TRUE(Shown("UI Root/Exit_prompt"));
}

TEST_F(MainMenuTest, BackKeyLeavesEachPageAndClosesThePrivacyTextFirst) {
  for (const char* open : {"Clicked_About", "Clicked_Help", "Clicked_Achievment", "Clicked_License",
                           "Clicked_Options"}) {
    Call(open);
    // Confirms that the page really opened, so that the return to the main page below is the work
    // of the back key.
    EXPECT_NE(menu->currentMenu, Menu::MAIN_MENU) << open;
    Back();
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << open;
    EXPECT_TRUE(Shown("UI Root/MainMenu")) << open;
  }
  // The privacy text has no page code: the menu stays on MAIN_MENU while it is up. The back key
  // must therefore look for the text first, or it would open the exit prompt as it does on the
  // bare main page.
  Call("OnPrivacyClick");
  EXPECT_TRUE(Shown("UI Root/privacy_policy_prompt"));
  Back();
  EXPECT_FALSE(Shown("UI Root/privacy_policy_prompt"));
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << "only the privacy text closed";
}

// Handlers can be reached by name from anywhere, so each must check the current page itself. For
// every page this opens it, sends each handler that has no business there, and expects no change
// in page, carousel, licence or prompt flag.
TEST_F(MainMenuTest, PageHandlersActOnlyFromTheirOwnPage) {
  struct Page {
    const char* open;
    std::uint8_t code;
    const char* path;
    const char* close;  // its own way back; none from the loading page
  };
  // Play stands last because the loading page cannot be left, and the loop ends on it.
  const Page pages[] = {
      {"Clicked_About", Menu::ABOUT_MENU, "UI Root/AboutMenu", "Clicked_Back_AboutMenu"},
      {"Clicked_Help", Menu::HELP_MENU, "UI Root/HelpMenu", "Clicked_Back_HelpMenu"},
      {"Clicked_Achievment", Menu::ACHI_MENU, "UI Root/Achievment", "Clicked_Back_AchieMenu"},
      {"Clicked_License", Menu::LICE_MENU, "UI Root/LicenseMenu", "Clicked_Back_LiceMenu"},
      {"Clicked_Options", Menu::OPTIONS_MENU, "UI Root/OptionsMenu", "Clicked_Back_OptionsMenu"},
      {"Clicked_ExitPrompt", Menu::EXIT_MENU, "UI Root/Exit_prompt", "exit_no"},
      {"Clicked_Play", Menu::LOAD_MENU, "UI Root/LoadingMenu", nullptr},
  };
  const std::string gated[] = {"Clicked_About",          "Clicked_Help",
                               "Clicked_Achievment",     "Clicked_License",
                               "Clicked_Play",           "Clicked_Next",
                               "Clicked_Prev",           "Clicked_CurrentButton",
                               "Clicked_ExitPrompt",     "Clicked_Back",
                               "Clicked_Back_AboutMenu", "Clicked_Back_HelpMenu",
                               "Clicked_Back_AchieMenu", "Clicked_Back_LiceMenu",
                               "Clicked_Back_MainMenu",  "Clicked_NextLicence",
                               "Clicked_PrevLicence",    "Clicked_MoreGames",
                               "Clicked_Options",        "Clicked_Back_OptionsMenu"};
  // Tells which handlers are allowed to act on a page and so must be skipped, since sending one
  // would close or change the page in the middle of the sweep.
  auto actsOn = [](const Page& page, const std::string& handler) {
    if (page.close && handler == page.close) return true;
    // The shared back handler serves every page with a way back except the exit prompt, which
    // closes through exit_no. The loading page has a null `close`, so the result is false there
    // too.
    if (handler == "Clicked_Back") return page.code != Menu::EXIT_MENU && page.close;
    // Only the licence page may turn licences, and only the exit prompt may open the more-games
    // prompt.
    if (page.code == Menu::LICE_MENU) {
      return handler == "Clicked_NextLicence" || handler == "Clicked_PrevLicence";
    }
    return page.code == Menu::EXIT_MENU && handler == "Clicked_MoreGames";
  };
  for (const Page& page : pages) {
    Call(page.open);
    ASSERT_EQ(menu->currentMenu, page.code) << page.open;
    for (const std::string& handler : gated) {
      if (actsOn(page, handler)) continue;
      Call(handler);
      EXPECT_EQ(menu->currentMenu, page.code) << page.path << ": " << handler;
      EXPECT_EQ(menu->currentOptionButton, 2) << page.path << ": " << handler;
      EXPECT_EQ(menu->currentLicenceShow, 1) << page.path << ": " << handler;
      EXPECT_FALSE(taxi::veltrano_engine::is_menu) << page.path << ": " << handler;
      EXPECT_FALSE(Shown("UI Root/MainMenu")) << page.path << ": " << handler;
      for (const Page& other : pages) {
        // Compares addresses, so exactly the opened page may be visible and every other one in the
        // table must be hidden.
        EXPECT_EQ(Shown(other.path), &other == &page) << page.path << ": " << handler;
      }
    }
    if (!page.close) break;
    Call(page.close);
    // Gives the menu a frame to show its main page again, as the exit prompt hands it back through
    // is_active_menu.
    world.Frame(0.02f);
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << page.close;
    EXPECT_TRUE(Shown("UI Root/MainMenu")) << page.close;
    // From the main page no back handler, licence step or more-games link acts.
    for (const char* handler :
         {"Clicked_Back", "Clicked_Back_AboutMenu", "Clicked_Back_HelpMenu",
          "Clicked_Back_AchieMenu", "Clicked_Back_LiceMenu", "Clicked_Back_MainMenu",
          "Clicked_NextLicence", "Clicked_PrevLicence", "Clicked_MoreGames"}) {
      Call(handler);
      EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << handler;
      EXPECT_TRUE(Shown("UI Root/MainMenu")) << handler;
      EXPECT_EQ(menu->currentLicenceShow, 1) << handler;
      EXPECT_FALSE(taxi::veltrano_engine::is_menu) << handler;
    }
  }
  // The loop ended on the loading page; the garage load must still be pending after all the
  // handlers sent there.
  EXPECT_TRUE(menu->IsInvoking("LoadGarage")) << "Play from the main page";
}

TEST_F(MainMenuTest, AchievementsPageShowsThePromptThenEachDetail) {
  Call("Clicked_Achievment");
  EXPECT_EQ(Detail(), "Press Any Achievment to see details. ");
  Call("Clicked_Achieve_9");
  EXPECT_EQ(Detail(), "FIRST MEAT - Make 10 Successful Customer Drop.");
  // On this page the right key moves to the next achievement, here from slot 9 to slot 10, and not
  // the carousel.
  Tap("right");
  EXPECT_EQ(Detail(), "TOWN TRAVELLER - Make 50 Successful Customer Drop.");
  // No tier has been unlocked, so the first slot is still covered.
  EXPECT_TRUE(Shown("UI Root/Achievment/Achi_1/isLocked"));
}

TEST_F(MainMenuTest, PlayShowsTheLoadingPageAndOpensTheGarageHalfASecondLater) {
  Call("Clicked_Play");
  EXPECT_EQ(menu->currentMenu, Menu::LOAD_MENU);
  EXPECT_TRUE(Shown("UI Root/LoadingMenu"));
  EXPECT_FALSE(Shown("UI Root/MainMenu"));
  EXPECT_TRUE(SV::showTut);
  // The capture starts after Play, so only what is logged from here on can match.
  engine::LogCapture log;
  // 0.4 s is short of the half second; the next run brings the total to 0.6 s.
  Run(0.4f);
  EXPECT_FALSE(log.Contains("Scene_Garage"));
  Run(0.2f);
  // Either sign will do: a log line that names the garage scene, or the scene itself being loaded.
  EXPECT_TRUE(log.Contains("Scene_Garage") || world.sceneName() == "Scene_Garage");
}

TEST_F(MainMenuTest, KeyboardReachesEveryPage) {
  struct Case {
    std::vector<std::string> keys;
    const char* page;
    std::uint8_t menuCode;
  };
  // The key lists start from Play. Two steps right pass Sound and reach Options, and one step left
  // wraps to Help. The privacy text opens without a page code, so its row expects MAIN_MENU.
  const Case cases[] = {
      {{"a"}, "UI Root/AboutMenu", Menu::ABOUT_MENU},
      {{"right", "right", "return"}, "UI Root/OptionsMenu", Menu::OPTIONS_MENU},
      {{"right", "right", "right", "return"}, "UI Root/Achievment", Menu::ACHI_MENU},
      {{"right", "right", "right", "right", "return"}, "UI Root/LicenseMenu", Menu::LICE_MENU},
      {{"left", "return"}, "UI Root/HelpMenu", Menu::HELP_MENU},
      {{"p"}, "UI Root/privacy_policy_prompt", Menu::MAIN_MENU},
  };
  // The carousel keeps its place when a page closes, so each case first turns it back to Play;
  // otherwise the key counts would start from the last page's button.
  for (const Case& c : cases) {
    while (menu->currentOptionButton != 2) Call("Clicked_Next");
    for (const std::string& key : c.keys) Tap(key);
    EXPECT_TRUE(Shown(c.page)) << c.page;
    EXPECT_EQ(menu->currentMenu, c.menuCode) << c.page;
    Back();
    EXPECT_FALSE(Shown(c.page)) << c.page;
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << c.page;
  }
}

TEST_F(MainMenuTest, PrivacyTextScrollsByKeysAndButtonsFromTheTop) {
  auto* bar = world
                  .Find(
                      "UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/"
                      "Quest Log/Scroll Bar")
                  ->GetComponent<engine::UIScrollBar>();
  Call("OnPrivacyClick");
  // Each tap moves the bar by a tenth of the whole text, so two taps give 0.2.
  Tap("down");
  Tap("down");
  EXPECT_NEAR(bar->value(), 0.2f, 1e-5f);
  engine::Transform& text = menu->privacyText->transform();
  // The distance the text can travel is its full height less the visible part. With 50 lines of 20
  // units in a view of 400, for instance, that is 600, and a bar at 0.2 moves the text up by 120.
  const float range = text.childCount() * menu->privacyLineHeight - menu->privacyViewHeight;
  EXPECT_NEAR(text.localPosition().y, 0.2f * range, 1e-3f);
  int shown = 0;
  // Lines outside the view are switched off one by one, so the number of active lines equals the
  // whole lines that fit, 20 in the same example.
  for (int i = 0; i < text.childCount(); ++i) shown += text.GetChild(i)->gameObject().activeSelf();
  EXPECT_EQ(shown, static_cast<int>(menu->privacyViewHeight / menu->privacyLineHeight));
  EXPECT_FALSE(text.GetChild(0)->gameObject().activeSelf()) << "the heading scrolled away";
  Call("ScrollPrivacyUp");
  EXPECT_NEAR(bar->value(), 0.1f, 1e-5f);
  // Closing at 0.1 and opening again must not keep the old position.
  Call("OnprivacyBackClick");
  Call("OnPrivacyClick");
  EXPECT_EQ(bar->value(), 0) << "opens at the top";
}

// Each link has to close the prompt before it does its own work. The more-games link differs from
// the rating link: it closes the exit prompt but leaves is_show_prompt raised, because another
// prompt takes its place.
TEST_F(MainMenuTest, ExitPromptLinksCloseItFirst) {
  engine::LogCapture log;
  Back();
  Call("rate_us");
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
  EXPECT_FALSE(Shown("UI Root/Exit_prompt"));
  EXPECT_TRUE(log.Contains("rate prompt requested"));
  // Sent from the main page, where the rating link has just returned the menu; the video button
  // exists there too.
  Call("Watch_Video");
  EXPECT_TRUE(log.Contains("CheckRequestVideoad"));
  world.Frame(0.02f);
  Back();
  Call("Clicked_MoreGames");
  EXPECT_FALSE(Shown("UI Root/Exit_prompt"));
  EXPECT_TRUE(taxi::veltrano_engine::is_menu);
  EXPECT_TRUE(taxi::veltrano_engine::is_show_prompt);
  // Sets by hand the two flags that leaving that prompt would change, and the next frame must then
  // bring the main page back.
  taxi::veltrano_engine::is_show_prompt = false;  // the more-games prompt's back button
  taxi::veltrano_engine::is_active_menu = true;
  world.Frame(0.02f);
  EXPECT_TRUE(Shown("UI Root/MainMenu"));
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
}

TEST_F(MainMenuTest, VideoButtonsFollowTheOffer) {
  // With the ad object inactive, the flag set below is not overwritten before the menu reads it.
  world.Find("AdEngine")->SetActive(false);  // the ad manager keeps the offer up
  taxi::RewardVideoCalling::is_reward_btn = false;
  world.Frame(0.02f);
  EXPECT_FALSE(Shown("UI Root/MainMenu/Button_Video"));
  taxi::RewardVideoCalling::is_reward_btn = true;
  world.Frame(0.02f);
  EXPECT_TRUE(Shown("UI Root/MainMenu/Button_Video"));
  // Looks at the button's own switch and not at Shown, since the exit prompt around it is closed
  // and would make it count as hidden.
  EXPECT_TRUE(world.Find("UI Root/Exit_prompt/Button_Video")->activeSelf());
}

TEST_F(MainMenuTest, LeaderboardAsksForSignInOnlyWhenSignedOut) {
  Call("Clicked_Leaderboard");
  EXPECT_TRUE(menu->is_login);
  EXPECT_EQ(host->leaderboardShows(), 1);
  // Swaps in a host with nobody signed in and its own counter, so 0 below means that this second
  // request showed no leaderboard.
  host = engine::InstallDesktopHost(false);
  Call("Clicked_Leaderboard");
  EXPECT_FALSE(menu->is_login);
  EXPECT_EQ(host->leaderboardShows(), 0);
  // The request starts a sign-in but does not go on to the leaderboard in the same call.
  EXPECT_TRUE(host->signedIn()) << "the desktop sign-in signs the player in";
}

TEST_F(MainMenuTest, EveryWayOutOfTheExitPromptShowsTheBannerAgain) {
  engine::LogCapture log;
  // The four ways are the back key, the handler, a real press on the No button, and a link that
  // closes the prompt on its way. A way that forgot the flag or the banner would leave the menu
  // without its banner.
  const std::function<void()> ways[] = {
      [&] { Back(); },
      [&] { Call("exit_no"); },
      [&] { Press("UI Root/Exit_prompt/Button_No"); },
      [&] { Call("rate_us"); },
  };
  for (const auto& leave : ways) {
    Call("Clicked_ExitPrompt");
    // Must hold before each way is tried, or a banner that never went away would pass the check
    // after it.
    ASSERT_FALSE(taxi::AdEngine::_instance->is_banner);
    leave();
    world.Frame(0.02f);
    EXPECT_TRUE(taxi::AdEngine::_instance->is_banner);
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
    EXPECT_TRUE(Shown("UI Root/MainMenu"));
    EXPECT_FALSE(Shown("UI Root/Exit_prompt"));
    EXPECT_FALSE(taxi::veltrano_engine::is_show_prompt);
  }
  // Checked once at the end, since only the last of the ways asks for a rating.
  EXPECT_TRUE(log.Contains("rate prompt requested"));
}

TEST_F(MainMenuTest, MouseReachesEveryPageAndItsBackButton) {
  struct Case {
    std::vector<std::string> presses;
    const char* page;
    std::uint8_t menuCode;
    const char* back;
  };
  const std::string carousel = "UI Root/MainMenu/Butons_MainMenu/";
  // Every page is reached and left by presses alone. Two presses on Button_Prev go from Play past
  // Help to Licence, and the privacy text again expects MAIN_MENU because it has no page code.
  const Case cases[] = {
      {{"UI Root/MainMenu/Button_About"},
       "UI Root/AboutMenu",
       Menu::ABOUT_MENU,
       "UI Root/AboutMenu/Button_Back"},
      {{carousel + "Button_Next", carousel + "Button_Next", carousel + "Button_Current"},
       "UI Root/OptionsMenu",
       Menu::OPTIONS_MENU,
       "UI Root/OptionsMenu/Button_Back"},
      {{carousel + "Button_Next", carousel + "Button_Next", carousel + "Button_Next",
        carousel + "Button_Current"},
       "UI Root/Achievment",
       Menu::ACHI_MENU,
       "UI Root/Achievment/Button_Back"},
      {{carousel + "Button_Prev", carousel + "Button_Prev", carousel + "Button_Current"},
       "UI Root/LicenseMenu",
       Menu::LICE_MENU,
       "UI Root/LicenseMenu/Button_Back"},
      {{carousel + "Button_Prev", carousel + "Button_Current"},
       "UI Root/HelpMenu",
       Menu::HELP_MENU,
       "UI Root/HelpMenu/Button_Back"},
      {{"UI Root/MainMenu/Button_Privacy"},
       "UI Root/privacy_policy_prompt",
       Menu::MAIN_MENU,
       "UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Button_Back"},
      {{"UI Root/MainMenu/Button_Quit"},
       "UI Root/Exit_prompt",
       Menu::EXIT_MENU,
       "UI Root/Exit_prompt/Button_No"},
  };
  // Turns the carousel back to Play first, as the presses are counted from there.
  for (const Case& c : cases) {
    while (menu->currentOptionButton != 2) Call("Clicked_Next");
    for (const std::string& press : c.presses) Press(press);
    EXPECT_TRUE(Shown(c.page)) << c.page;
    EXPECT_EQ(menu->currentMenu, c.menuCode) << c.page;
    Press(c.back);
    EXPECT_FALSE(Shown(c.page)) << c.page;
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << c.page;
    EXPECT_TRUE(Shown("UI Root/MainMenu")) << c.page;
  }
  // The last two cases did not touch the carousel, so the middle button is still Play.
  Press("UI Root/MainMenu/Butons_MainMenu/Button_Current");
  EXPECT_EQ(menu->currentMenu, Menu::LOAD_MENU) << "Play";
}

TEST_F(MainMenuTest, LicenceArrowsAndBadgesAnswerTheMouse) {
  // With two licences the second page is uncovered and the third covered, which puts the boundary
  // between two neighbouring presses.
  achievements->totalLicence = 2;
  Call("Clicked_License");
  Press("UI Root/LicenseMenu/Button_NextLicence");
  EXPECT_EQ(menu->currentLicenceShow, 2);
  EXPECT_FALSE(Shown("UI Root/LicenseMenu/Lic_2/Background"));
  Press("UI Root/LicenseMenu/Button_NextLicence");
  EXPECT_TRUE(Shown("UI Root/LicenseMenu/Lic_3/Background"));
  Press("UI Root/LicenseMenu/Button_PrevLicence");
  EXPECT_EQ(menu->currentLicenceShow, 2);
  Call("Clicked_Back");
  Call("Clicked_Achievment");
  // A press on a badge must show that badge's own text, here the last slot, which belongs to the
  // fourth engine.
  Press("UI Root/Achievment/Achi_16");
  EXPECT_EQ(Detail(), "HOT STREAK - Unlock 4th Engine");
}

// The first visit of a day shows the bonus panel over the menu; the menu waits for it. Its
// only answer, OK, is also Return and the back key; the key that takes the coins does not also
// work the menu.
TEST_F(MainMenuTest, DailyBonusPanelCoversTheMenuUntilItIsTaken) {
  // Both keys also mean something to the menu below: Return would start Play and the back key
  // would open the exit prompt, so either one slipping through is easy to see.
  const std::pair<const char*, std::function<void()>> closers[] = {
      {"return", [this] { Tap("return"); }}, {"back", [this] { Back(); }}};
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE(name);
    // Without the visit key the next start counts as the first visit of the day, so the panel
    // comes up again for the second closer.
    store.DeleteKey(taxi::Daily_Bonus_Controller::kVisitKey);
    SV::currentMoney = 1200;  // the menu saves it as it starts
    OpenMenu();
    ASSERT_TRUE(Shown("UI Root/DailyBonus/Panel"));
    // The amount is read from the panel and not assumed, and must be read while the panel is still
    // up.
    const int bonus =
        world.Find("UI Root/DailyBonus")->GetComponent<taxi::Daily_Bonus_Controller>()->bonusCoin;
    // A key and a mouse press are both tried, since they reach the menu by different routes and
    // each has to be held back.
    Tap("right");
    Press("UI Root/MainMenu/Button_About");
    EXPECT_EQ(menu->currentOptionButton, 2);
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
    EXPECT_FALSE(Shown("UI Root/AboutMenu"));
    close();
    EXPECT_FALSE(Shown("UI Root/DailyBonus/Panel"));
    EXPECT_EQ(SV::currentMoney, 1200 + bonus);
    EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU) << "the same key does not also work the menu";
    EXPECT_FALSE(Shown("UI Root/Exit_prompt"));
    // The same key that was ignored under the panel works now, so the menu was only waiting.
    Tap("right");
    EXPECT_EQ(menu->currentOptionButton, 3);
    // The visit has been recorded, so a second start on the same day must come up without a panel.
    OpenMenu();
    EXPECT_FALSE(Shown("UI Root/DailyBonus/Panel")) << "once a day";
  }
}

// A prompt or page over the menu takes every press on the part of the screen it covers: none
// reaches a button of what lies below, even where the prompt shows nothing to press.
TEST_F(MainMenuTest, EveryPromptAndPageTakesThePressesItCovers) {
  struct Case {
    const char* open;
    const char* page;
    const char* covered;  // the object whose widget marks the covered area; null: the screen
  };
  const Case cases[] = {
      {"Clicked_ExitPrompt", "UI Root/Exit_prompt", nullptr},
      {"OnPrivacyClick", "UI Root/privacy_policy_prompt", nullptr},
      {"Clicked_About", "UI Root/AboutMenu", "UI Root/AboutMenu/Panel"},
      {"Clicked_Help", "UI Root/HelpMenu", "UI Root/HelpMenu/Panel"},
      {"Clicked_Achievment", "UI Root/Achievment", "UI Root/Achievment/Panel"},
      {"Clicked_License", "UI Root/LicenseMenu", "UI Root/LicenseMenu/Panel"},
      {"Clicked_Play", "UI Root/LoadingMenu", nullptr},
  };
  auto* ui = world.Find("UI Root")->GetComponent<engine::UIRoot>();
  for (const Case& c : cases) {
    ASSERT_TRUE(Call(c.open)) << c.open;
    ASSERT_TRUE(Shown(c.page)) << c.page;
    // The whole screen is the default area; a row that names a panel narrows it to that widget's
    // rectangle below.
    engine::Rect area{0, 0, static_cast<float>(engine::Screen::width),
                      static_cast<float>(engine::Screen::height)};
    if (c.covered) {
      engine::GameObject* panel = world.Find(c.covered);
      ASSERT_NE(panel, nullptr) << c.covered;
      const engine::Rect local = panel->GetComponent<engine::UIWidget>()->localRect();
      const engine::Matrix4x4 toScreen = ui->LocalToScreen(panel->transform());
      const engine::Vector3 a = toScreen.MultiplyPoint3x4({local.x, local.y, 0});
      const engine::Vector3 b = toScreen.MultiplyPoint3x4({local.xMax(), local.yMax(), 0});
      // The two mapped corners may come out in either order, as an axis can be turned over between
      // UI and screen, so the smaller value becomes the origin and the absolute difference the
      // size.
      area = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    engine::Transform& page = world.Find(c.page)->transform();
    // Samples 17 by 10 points spread over the area, one pixel in from its edges. On a width of
    // 1280 that runs from x = 1 to x = 1279.
    for (int i = 0; i <= 16; ++i) {
      for (int j = 0; j <= 9; ++j) {
        const engine::Vector2 at{area.x + 1 + (area.width - 2) * i / 16,
                                 area.y + 1 + (area.height - 2) * j / 9};
        engine::UIButton* taker = ui->ButtonAt(at);
        // A point with no button under it fails as well: the page itself must own what takes the
        // press, or a later button below could receive it.
        EXPECT_TRUE(taker && taker->transform().IsChildOf(page))
            << c.page << " at " << at.x << ", " << at.y << ": "
            << (taker ? taker->gameObject().path() : "nothing");
      }
    }
    Back();
    if (menu->currentMenu != Menu::MAIN_MENU) OpenMenu();  // the loading page has no way back
  }
  // Over the main page, the privacy text keeps the buttons and the swipe below it waiting.
  Call("OnPrivacyClick");
  Press("UI Root/MainMenu/Button_About");
  EXPECT_FALSE(Shown("UI Root/AboutMenu"));
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
  // A swipe of 400 pixels to the right, far over a tenth of a 1280 pixel screen. On the bare main
  // page it would step the carousel back to Help.
  for (bool down : {true, false}) {
    engine::InputFrame::Close();
    engine::Input::InjectPointer(down ? 300.0f : 700.0f, 100, down);
    world.Frame(0.02f);
  }
  EXPECT_EQ(menu->currentOptionButton, 2);
  Back();
  // The more-games prompt is drawn by the immediate-mode GUI over an empty menu: no button of
  // the menu lies below it, and its swipe waits too.
  Call("Clicked_ExitPrompt");
  Call("Clicked_MoreGames");
  ASSERT_TRUE(taxi::veltrano_engine::is_menu);
  ui = world.Find("UI Root")->GetComponent<engine::UIRoot>();  // the menu was opened anew
  // The expectation is turned round here: no button at all may answer, because the prompt is not
  // made of UI objects and could not take the press itself. The figures are the same grid written
  // out for a screen of 1280 by 720.
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 9; ++j) {
      const engine::Vector2 at{1 + 1278.0f * i / 16, 1 + 718.0f * j / 9};
      EXPECT_EQ(ui->ButtonAt(at), nullptr) << at.x << ", " << at.y;
    }
  }
  for (bool down : {true, false}) {
    engine::InputFrame::Close();
    engine::Input::InjectPointer(down ? 300.0f : 700.0f, 100, down);
    world.Frame(0.02f);
  }
  EXPECT_EQ(menu->currentOptionButton, 2);
}

// The key hint lines stay clear of a banner at the top or the bottom edge of the screen.
TEST_F(MainMenuTest, KeyHintsAndMainPageButtonsStayClearOfABanner) {
  const engine::DesktopAds ads(engine::Settings::Current());
  auto* ui = world.Find("UI Root")->GetComponent<engine::UIRoot>();
  // The comparisons are strict, so a hint that starts exactly where the banner ends does not count
  // as covered.
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  // Maps a rectangle given in the object's own units to screen pixels at the size set at that
  // moment, so it has to be called again after each change of size.
  auto onScreen = [ui](engine::Transform& t, engine::Rect local) {
    const engine::Matrix4x4 toScreen = ui->LocalToScreen(t);
    const engine::Vector3 a = toScreen.MultiplyPoint3x4({local.x, local.y, 0});
    const engine::Vector3 b = toScreen.MultiplyPoint3x4({local.xMax(), local.yMax(), 0});
    return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y)};
  };
  const std::pair<const char*, const char*> pages[] = {
      {nullptr, "UI Root/MainMenu/Keys"},
      {"Clicked_About", "UI Root/AboutMenu/Keys"},
      {"Clicked_Help", "UI Root/HelpMenu/Keys"},
      {"Clicked_Achievment", "UI Root/Achievment/Keys"},
      {"Clicked_License", "UI Root/LicenseMenu/Keys"},
      {"OnPrivacyClick", "UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Keys"},
      {"Clicked_ExitPrompt", "UI Root/Exit_prompt/Keys"},
  };
  // The size is static and shared with the other tests, so it is kept here and put back after each
  // page. The ASSERTs in the loop come before the size is changed, so a stop there leaves it as it
  // was.
  const int savedWidth = engine::Screen::width, savedHeight = engine::Screen::height;
  for (auto [open, keys] : pages) {
    if (open) {
      ASSERT_TRUE(Call(open)) << open;
    }
    world.Frame(0.02f);
    std::vector<std::pair<engine::Transform*, engine::Rect>> parts;
    auto* hint = world.Find(keys)->GetComponent<engine::UILabel>();
    // Measures the printed text and not the label's box, which may be larger or smaller than what
    // the player sees.
    const engine::Vector2 size = hint->printedSize();
    ASSERT_GT(size.x, 0) << keys;
    parts.push_back(
        {&hint->transform(), {-hint->pivot.x * size.x, -hint->pivot.y * size.y, size.x, size.y}});
    // Buttons are measured on the main page only, including inactive ones such as a video button
    // without an offer; a button with no widget of its own has no rectangle and is left out.
    if (!open) {
      for (engine::UIButton* b :
           world.Find("UI Root/MainMenu")->GetComponentsInChildren<engine::UIButton>(true)) {
        if (auto* w = b->gameObject().GetComponent<engine::UIWidget>()) {
          parts.push_back({&b->transform(), w->localRect()});
        }
      }
    }
    // Two wide sizes and one of 4:3, since a layout that clears the banner in one shape can run
    // into it in another.
    for (auto [width, height] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}}) {
      engine::Screen::width = width;
      engine::Screen::height = height;
      for (bool top : {true, false}) {
        // Both edges are tried at every size, whichever one the settings choose, using the
        // rectangle the desktop ads themselves work out.
        const engine::Rect banner =
            ads.BannerRect(top, static_cast<float>(width), static_cast<float>(height));
        for (auto [t, local] : parts) {
          EXPECT_FALSE(overlap(banner, onScreen(*t, local)))
              << t->gameObject().path() << " under the " << (top ? "top" : "bottom")
              << " banner at " << width << " x " << height;
        }
      }
    }
    // Put back before Back() runs its input through the menu, so the page closes at the size it
    // was opened with.
    engine::Screen::width = savedWidth;
    engine::Screen::height = savedHeight;
    if (open) Back();
  }
}

}  // namespace
