#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "game/ads/AdEngine.h"
#include "game/menus/Controller_AchieManager.h"
#include "game/menus/Controller_MainMenu.h"
#include "game/promotion/Controller_CrossPromotion.h"
#include "game/promotion/CrossPromotion.h"
#include "game/promotion/Rateus_Handler.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/game/promotion/PromotionFixture.h"

namespace {

using engine::GameObject;
using engine::UIButton;
using engine::Vector2;
using engine::Vector3;
using Menu = taxi::Controller_MainMenu;

// The main menu from its scene file at 1280 x 720, with the run-long objects of the first
// scene, among them the promotion download (its server never answers here).
class MainMenuCornerTest : public MenuFixture {
 protected:
  void SetUp() override {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::UIPointer::current() = {};
    engine::Http::SetCurrent(std::make_unique<promotiontest::FakeHttp>());
    taxi::CrossPromotion::isCalled = false;
    MakeHolder();
    for (const char* name :
         {"AdEngine", "Rate_Us", "Controller_AchieManager", "CrossProm_Object_InEngine"}) {
      engine::DontDestroyOnLoad(world.CreateObject(name));
    }
    world.Find("AdEngine")->AddComponent<taxi::AdEngine>();
    world.Find("Rate_Us")->AddComponent<taxi::Rateus_Handler>();
    world.Find("Rate_Us")->AddComponent<taxi::RewardVideoCalling>();
    world.Find("Controller_AchieManager")->AddComponent<taxi::Controller_AchieManager>();
    world.Find("CrossProm_Object_InEngine")->AddComponent<taxi::CrossPromotion>();
    world.Frame(0.02f);
    TakeTodaysBonusEarlier();
    world.LoadSceneNow("Scene_MainMenu");
    Run(0.3f);  // the widget folds into its corner after 0.1 s
    menu = world.Find("UI Root")->GetComponent<Menu>();
    root = world.Find("UI Root")->GetComponent<engine::UIRoot>();
    GameObject* holder = world.Find("UI Root/MainMenu/CrossPromotion");
    ASSERT_NE(holder, nullptr);
    widget = holder->GetComponent<taxi::Controller_CrossPromotion>();
    ASSERT_NE(widget, nullptr);
    corner = world.Find("UI Root/MainMenu/CrossPromotion/Button_Corner_Main");
  }
  void TearDown() override {
    engine::UIPointer::current() = {};
    engine::Http::SetCurrent(nullptr);
    taxi::CrossPromotion::isCalled = false;
  }

  Vector2 ScreenOf(const GameObject* object, Vector2 local = {}) {
    Vector3 p = root->LocalToScreen(object->transform()).MultiplyPoint3x4({local.x, local.y, 0});
    return {p.x, p.y};
  }
  bool InWidget(const UIButton* button) {
    return button && button->transform().IsChildOf(widget->transform());
  }
  // A press and a release at one screen point, a frame each.
  void Tap(Vector2 at) {
    engine::UIPointer& p = engine::UIPointer::current();
    p = {};
    p.position = p.pressPosition = at;
    p.pressedThisFrame = p.down = true;
    world.Frame(0.02f);
    p.pressedThisFrame = p.down = false;
    p.releasedThisFrame = true;
    world.Frame(0.02f);
    p = {};
  }
  // A drag from one screen point (px from the top left) to another, as the window delivers it
  // to both the UI and the menu's swipe.
  void Drag(Vector2 from, Vector2 to) {
    engine::UIPointer& p = engine::UIPointer::current();
    const float height = static_cast<float>(engine::Screen::height);
    for (auto [at, down] : {std::pair{from, true}, {to, false}}) {
      engine::InputFrame::Close();
      engine::Input::InjectPointer(at.x, height - at.y, down);
      p = {};
      p.position = at;
      p.pressPosition = from;
      p.down = p.pressedThisFrame = down;
      p.releasedThisFrame = !down;
      world.Frame(0.02f);
    }
    p = {};
  }
  // Whether any point of a grid over a menu button reaches the widget instead.
  bool UnderWidget(UIButton* button) {
    const engine::Rect r = button->hitRect();
    for (int i = 0; i <= 8; ++i) {
      for (int j = 0; j <= 4; ++j) {
        const Vector2 local{r.x + 1 + (r.width - 2) * i / 8, r.y + 1 + (r.height - 2) * j / 4};
        if (InWidget(root->ButtonAt(ScreenOf(&button->gameObject(), local)))) return true;
      }
    }
    return false;
  }
  // The live menu buttons outside the widget.
  std::vector<UIButton*> MenuButtons() {
    std::vector<UIButton*> buttons;
    for (UIButton* b : world.Find("UI Root")->GetComponentsInChildren<UIButton>()) {
      if (b->enabled() && !InWidget(b)) buttons.push_back(b);
    }
    return buttons;
  }

  Menu* menu = nullptr;
  engine::UIRoot* root = nullptr;
  taxi::Controller_CrossPromotion* widget = nullptr;
  GameObject* corner = nullptr;
};

TEST_F(MainMenuCornerTest, TheFoldedCornerSitsOnScreenClearOfEveryMenuButton) {
  ASSERT_NE(corner, nullptr);
  const engine::Rect area = corner->GetComponent<UIButton>()->hitRect();
  // Every point of the corner button is on screen and reaches the corner button.
  for (float x : {area.x + 1, area.x + area.width / 2, area.x + area.width - 1}) {
    for (float y : {area.y + 1, area.y + area.height / 2, area.y + area.height - 1}) {
      const Vector2 at = ScreenOf(corner, {x, y});
      EXPECT_TRUE(at.x >= 0 && at.x < 1280 && at.y >= 0 && at.y < 720) << at.x << ", " << at.y;
      EXPECT_EQ(root->ButtonAt(at), corner->GetComponent<UIButton>()) << at.x << ", " << at.y;
    }
  }
  // And no menu button has any point under the folded widget.
  for (UIButton* button : MenuButtons()) {
    const engine::Rect r = button->hitRect();
    for (float x : {r.x + 1, r.x + r.width / 2, r.x + r.width - 1}) {
      for (float y : {r.y + 1, r.y + r.height / 2, r.y + r.height - 1}) {
        UIButton* taker = root->ButtonAt(ScreenOf(&button->gameObject(), {x, y}));
        EXPECT_FALSE(InWidget(taker)) << button->gameObject().name();
      }
    }
  }
}

TEST_F(MainMenuCornerTest, PressesOnTheWidgetNeverReachTheMenuBelow) {
  GameObject* leaderboard = world.Find("UI Root/MainMenu/Button_Leaderboard");
  ASSERT_NE(leaderboard, nullptr);
  const Vector2 cornerAt = ScreenOf(corner);
  Tap(cornerAt);
  Run(3);
  ASSERT_TRUE(widget->isButtonsOut);
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
  EXPECT_EQ(menu->currentOptionButton, 2);

  // Open, it covers no menu button at either window size, the video button shown or not.
  for (bool video : {false, true}) {
    taxi::RewardVideoCalling::is_reward_btn = video;
    world.Frame(0.02f);
    for (auto [width, height] : {std::pair{1280, 720}, {1920, 1080}}) {
      engine::Screen::width = width;
      engine::Screen::height = height;
      for (UIButton* button : MenuButtons()) {
        EXPECT_FALSE(UnderWidget(button))
            << button->gameObject().name() << " at " << width << " x " << height;
      }
    }
  }
  taxi::RewardVideoCalling::is_reward_btn = false;
  engine::Screen::width = 1280;
  engine::Screen::height = 720;
  world.Frame(0.02f);
  // Near the strip's round edge the strip takes the press, and no menu button gets it.
  const Vector2 onStrip = ScreenOf(corner, {230, 60});
  EXPECT_TRUE(InWidget(root->ButtonAt(onStrip)));
  engine::UIPointer& p = engine::UIPointer::current();
  p.position = p.pressPosition = onStrip;
  p.pressedThisFrame = p.down = true;
  world.Frame(0.02f);
  EXPECT_FALSE(leaderboard->GetComponent<UIButton>()->isPressed());
  p = {};
  p.position = onStrip;
  p.releasedThisFrame = true;
  world.Frame(0.02f);
  p = {};
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);

  // Each tile takes its own press; tapping the side tiles turns the strip.
  EXPECT_EQ(root->ButtonAt(ScreenOf(widget->button_current)),
            widget->button_current->GetComponent<UIButton>());
  Tap(ScreenOf(widget->button_prev));
  EXPECT_EQ(widget->currentValue, 2);
  Tap(ScreenOf(widget->button_next));
  EXPECT_EQ(widget->currentValue, 1);
  EXPECT_EQ(menu->currentOptionButton, 2);

  // LEADERBOARD answers all over.
  EXPECT_EQ(root->ButtonAt(ScreenOf(leaderboard, {-110, 0})),
            leaderboard->GetComponent<UIButton>());

  // Folded again, the strip's place takes no press.
  Tap(cornerAt);
  Run(3);
  ASSERT_FALSE(widget->isButtonsOut);
  EXPECT_EQ(root->ButtonAt(onStrip), nullptr);
}

// A horizontal drag longer than the carousel's swipe belongs to where it starts: on the widget,
// open or folded, the widget only; elsewhere on the main page, the carousel.
TEST_F(MainMenuCornerTest, ADragStartingOnTheWidgetLeavesTheCarouselAlone) {
  struct Case {
    bool open;
    bool onWidget;
    int option;  // the carousel's middle option after the drag
  };
  const Case cases[] = {{false, true, 2}, {true, true, 2}, {true, false, 6}, {false, false, 6}};
  const Vector2 openAt = ScreenOf(corner);
  const Vector2 offWidget = {640, 130};  // between the logo and PLAY
  for (const Case& c : cases) {
    if (widget->isButtonsOut != c.open) {
      Tap(openAt);
      Run(3);
    }
    ASSERT_EQ(widget->isButtonsOut, c.open);
    while (menu->currentOptionButton != 2) menu->Clicked_Next();
    const Vector2 from = !c.onWidget ? offWidget
                         : c.open    ? ScreenOf(widget->button_current)
                                     : openAt;
    ASSERT_EQ(InWidget(root->ButtonAt(from)), c.onWidget);
    Drag(from, {from.x + 200, from.y});  // right, past a tenth of the screen: one step back
    EXPECT_EQ(menu->currentOptionButton, c.option)
        << (c.open ? "open" : "folded") << (c.onWidget ? ", on the widget" : ", off it");
    EXPECT_EQ(widget->isButtonsOut, c.open) << "a drag is no tap";
  }
}

TEST_F(MainMenuCornerTest, TheWidgetLeavesWithTheMainPage) {
  menu->Clicked_About();
  world.Frame(0.02f);
  EXPECT_FALSE(widget->gameObject().activeInHierarchy());
  menu->Clicked_Back_AboutMenu();
  world.Frame(0.02f);
  EXPECT_TRUE(widget->gameObject().activeInHierarchy());
}

}  // namespace
