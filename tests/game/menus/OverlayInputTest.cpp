#include <functional>
#include <string>

#include "engine/services/DesktopAds.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPointer.h"
#include "game/menus/Controller_MainMenu.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Menu = taxi::Controller_MainMenu;

// The main menu as the game reaches it, with the run-long prompts of the first scene (rate
// prompt, feedback form, ad panels, more-games prompt) over it.
class OverlayInputTest : public MenuFixture {
 protected:
  void SetUp() override {
    taxi::PrivacyPolicy::askOnStart = false;
    TakeTodaysBonusEarlier();
    world.LoadSceneNow("Scene_Engine");
    world.CancelSceneLoad();
    world.LoadSceneNow("Scene_MainMenu");
    Run(0.1f);
    menu = world.Find("UI Root")->GetComponent<Menu>();
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    engine::DesktopAds::Shared().CloseCard();
    engine::UIPointer::current() = {};
  }

  void Show(const std::string& path) { world.Find(path)->SetActive(true); }
  void Call(const char* handler) { world.Find("UI Root")->SendMessage(handler); }
  void Card(engine::AdKind kind) {
    engine::DesktopAdCard card;
    card.kind = kind;
    card.network = "Test network";
    engine::DesktopAds::Shared().ShowCard(std::move(card));
  }

  // What the menu below would do with a key or press: change its page, step its carousel,
  // switch the sound or start a scene load.
  struct MenuState {
    int menu, option, sound;
    bool loading;
    bool operator==(const MenuState&) const = default;
  };
  MenuState Below() {
    return {menu->currentMenu, menu->currentOptionButton, SV::isSound,
            world.sceneLoadPending() || Shown("UI Root/LoadingMenu")};
  }

  Menu* menu = nullptr;
};

// Every prompt, panel and ad that can lie over the main menu owns the keys, the pointer and
// the back key while it shows: a letter, Return, the back key, a click on a menu button under
// it and a swipe across it reach nothing below. The back key answers the overlay itself
// (closing it) except on the loading panels, which wait for their ad.
TEST_F(OverlayInputTest, NothingBelowAnOverlayActsAndTheBackKeyIsTheOverlays) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shown;
    bool returnCloses;
    bool backCloses;
  };
  auto panel = [this](const char* path) { return [this, path] { return Shown(path); }; };
  auto card = [] { return engine::DesktopAds::Shared().card().has_value(); };
  const Case cases[] = {
      {"daily bonus", [this] { Show("UI Root/DailyBonus/Panel"); },
       panel("UI Root/DailyBonus/Panel"), true, true},
      {"rate prompt", [this] { Show("Rate_Us/rate_us_prompt_new"); },
       panel("Rate_Us/rate_us_prompt_new"), false, true},
      {"feedback form with its field focused",
       [this] {
         Show("Rate_Us/rate_us_submit_prompt");
         world.Find("Rate_Us/rate_us_submit_prompt/Panel/mail_box")
             ->GetComponent<engine::UIInput>()
             ->Select();
       },
       panel("Rate_Us/rate_us_submit_prompt"), false, true},
      {"congratulation panel", [this] { Show("Rate_Us/VideoAddCongoPrompt"); },
       panel("Rate_Us/VideoAddCongoPrompt"), false, true},
      {"video loading panel", [this] { Show("AdPrompts/LoadingPrompt"); },
       panel("AdPrompts/LoadingPrompt"), false, false},
      {"interstitial loading panel", [this] { Show("AdPrompts/InterLoadingPrompt"); },
       panel("AdPrompts/InterLoadingPrompt"), false, false},
      {"sorry panel", [this] { Show("AdPrompts/SorryPrompt"); }, panel("AdPrompts/SorryPrompt"),
       false, true},
      {"rewarded video", [this] { Card(engine::AdKind::Video); }, card, false, true},
      {"interstitial", [this] { Card(engine::AdKind::Interstitial); }, card, false, true},
      {"exit prompt", [this] { Call("Clicked_ExitPrompt"); }, panel("UI Root/Exit_prompt"), false,
       true},
      {"more-games prompt",
       [this] {
         Call("Clicked_ExitPrompt");
         Call("Clicked_MoreGames");
       },
       [] { return taxi::veltrano_engine::is_menu; }, false, true},
      {"privacy page", [this] { Call("OnPrivacyClick"); }, panel("UI Root/privacy_policy_prompt"),
       false, true},
  };
  const engine::Vector2 about = At("UI Root/MainMenu/Button_About");
  const engine::Vector2 play = At("UI Root/MainMenu/Butons_MainMenu/Button_Current");
  const std::pair<const char*, std::function<void()>> inputs[] = {
      {"a letter", [this] { Tap("s"); }},
      {"a click on a button below", [&] { Drag(about, about); }},
      {"a swipe across a button below",
       [&] {
         Drag(play, {play.x - 400, play.y});
       }},
      {"Return", [this] { Tap("return"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    Run(0.04f);
    ASSERT_TRUE(c.shown());
    const MenuState before = Below();
    for (const auto& [what, give] : inputs) {
      give();
      EXPECT_EQ(Below(), before) << what << " reached the menu";
    }
    // Return is the daily bonus's OK; the others wait for their own buttons.
    EXPECT_EQ(c.shown(), !c.returnCloses);
    if (!c.shown()) c.open();
    Run(0.04f);
    Back();
    Run(0.04f);
    const MenuState after = Below();
    EXPECT_EQ(after.option, before.option) << "the back key reached the menu";
    EXPECT_EQ(after.sound, before.sound);
    EXPECT_FALSE(after.loading);
    EXPECT_FALSE(Shown("UI Root/Exit_prompt")) << "the back key reached the menu";
    EXPECT_EQ(c.shown(), !c.backCloses);
    // Back to the bare menu for the next case.
    for (const char* path : {"AdPrompts/LoadingPrompt", "AdPrompts/InterLoadingPrompt"}) {
      world.Find(path)->SetActive(false);
    }
    if (menu->currentMenu != Menu::MAIN_MENU) Call("exit_no");
    Run(0.04f);
    ASSERT_TRUE(engine::InputLayer::screen().ownsInput()) << "something still covers the menu";
  }
}

}  // namespace
