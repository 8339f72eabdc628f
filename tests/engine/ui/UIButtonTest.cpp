/*
 * Exercises buttons from both sides: direct calls to Press, Release and Click, and pointer frames
 * that the UI root routes to whichever button lies under the pointer. Buttons made by the fixture
 * bind their handlers by method name to the root object, whose receiver records each call with its
 * argument, so tests compare the recorded calls. Other tests probe hit areas, bindings read from
 * scene data and missing handlers. The last group adds a second root to check which root's button
 * gets the pointer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiFixture;
using Edge = UiFixture::Edge;

class UIButtonTest : public ::testing::Test, public UiFixture {
 protected:
  // A 200 x 80 button centred at a UI position, bound to the receiver.
  UIButton* MakeButton(const std::string& name, Vector3 position, int depth = 0) {
    GameObject* go = world.CreateObject(name, &rootObject->transform());
    go->transform().SetLocalPosition(position);
    auto* sprite = go->AddComponent<UISprite>();
    sprite->width = 200;
    sprite->height = 80;
    sprite->depth = depth;
    auto* button = go->AddComponent<UIButton>();
    // The null argument makes the handler receive the button's own object, which lets tests tell
    // buttons apart by the recorded argument.
    button->onPress = {{rootObject, "onPress_Acc", nullptr}};
    button->onRelease = {{rootObject, "onRelease_Acc", nullptr}};
    button->onClick = {{rootObject, "Clicked_Play", nullptr}};
    return button;
  }
  Vector2 ScreenOf(UIButton* button) {
    // Maps the button's local origin, its centre, to window pixels, so pointer tests need not
    // repeat the scaling and the y flip.
    return Vector2(root->LocalToScreen(button->transform()).MultiplyPoint3x4({0, 0, 0}));
  }
  // Reduces the recorded calls to their method names, in call order, for tests where the sequence
  // matters and the arguments do not.
  std::vector<std::string> Methods() const {
    std::vector<std::string> methods;
    for (const auto& call : receiver->calls) methods.push_back(call.method);
    return methods;
  }
};

TEST_F(UIButtonTest, ClickHandsTheBindingsObjectOrElseTheButtonsOwn) {
  UIButton* button = MakeButton("Play", {0, 0, 0});
  GameObject* fare = world.CreateObject("fare_3");
  // A second binding beside the one from MakeButton: the first has no argument and gets the
  // button, this one gets its own object. They run in the order they were added.
  button->onClick.push_back({rootObject, "Clicked_Play", fare});

  EXPECT_TRUE(button->Click());

  ASSERT_EQ(receiver->calls.size(), 2u);
  EXPECT_EQ(receiver->calls[0].argument, &button->gameObject());
  EXPECT_EQ(receiver->calls[1].argument, fare);
}

TEST_F(UIButtonTest, PressAndReleaseRunTheirOwnHandlers) {
  UIButton* button = MakeButton("Accelerator", {0, 0, 0});
  EXPECT_TRUE(button->Press());
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(button->Release());
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(Methods(), (std::vector<std::string>{"onPress_Acc", "onRelease_Acc"}));
}

// Two ways to be out of use, a hit area switched off and an inactive object, must both make the
// calls return false and reach no handler.
TEST_F(UIButtonTest, DisabledHitAreaOrInactiveButtonCallsNothing) {
  UIButton* disabled = MakeButton("Disabled", {0, 0, 0});
  disabled->SetHitAreaEnabled(false);
  UIButton* hidden = MakeButton("Hidden", {0, 200, 0});
  hidden->gameObject().SetActive(false);

  for (UIButton* button : {disabled, hidden}) {
    EXPECT_FALSE(button->Press());
    EXPECT_FALSE(button->Release());
    EXPECT_FALSE(button->Click());
  }
  EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(UIButtonTest, PointerPressAndReleaseOverTheButtonClicksIt) {
  UIButton* button = MakeButton("Play", {300, -100, 0});
  Vector2 at = ScreenOf(button);
  // The window centre is (640, 360). UI y points up and screen y down, so a UI y of -100 lands 100
  // px below the centre, at 460.
  EXPECT_EQ(at, Vector2(640 + 300, 360 + 100));

  PointerFrame(at, Edge::Press);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"onPress_Acc"}));
  // 20 px to the side is still within the 100 px half width, so a small slip between press and
  // release keeps the click. The release handler runs before the click handler.
  PointerFrame(at + Vector2{20, 0}, Edge::Release);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"onPress_Acc", "onRelease_Acc", "Clicked_Play"}));
}

TEST_F(UIButtonTest, ReleasingAwayFromTheButtonReleasesWithoutClick) {
  UIButton* button = MakeButton("Play", {0, 0, 0});
  PointerFrame(ScreenOf(button), Edge::Press);
  // The button covers x 540 to 740 and y 320 to 400; (5, 5) is outside, so the press is released
  // without a click.
  PointerFrame({5, 5}, Edge::Release);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"onPress_Acc", "onRelease_Acc"}));
}

TEST_F(UIButtonTest, PointerGoesToTheTopmostEnabledButton) {
  UIButton* below = MakeButton("Below", {0, 0, 0}, 1);
  UIButton* above = MakeButton("Above", {0, 0, 0}, 5);
  // Both buttons now call the same method on press, so the argument shows which of them took the
  // pointer.
  above->onPress = {{rootObject, "Clicked_Play", nullptr}};

  PointerFrame(ScreenOf(above), Edge::Press);
  ASSERT_EQ(receiver->calls.size(), 1u);
  EXPECT_EQ(receiver->calls[0].argument, &above->gameObject());

  // With its hit area off, the pointer falls through to the button below.
  above->SetHitAreaEnabled(false);
  // Releasing with the hit area off must add no call: the count of 2 below is the first press plus
  // the press on the lower button.
  PointerFrame(ScreenOf(above), Edge::Release);
  PointerFrame(ScreenOf(below), Edge::Press);
  ASSERT_EQ(receiver->calls.size(), 2u);
  EXPECT_EQ(receiver->calls[1].argument, &below->gameObject());
}

TEST_F(UIButtonTest, HitAreaFollowsTheUiScaleOfTheWindow) {
  Screen::width = 2560;
  Screen::height = 1440;
  UIButton* button = MakeButton("Play", {100, 0, 0});
  // 200 UI units wide at twice the reference size: 400 px around x = 1280 + 200.
  EXPECT_EQ(root->ButtonAt({1480 + 190, 720}), button);
  EXPECT_EQ(root->ButtonAt({1480 + 210, 720}), nullptr);
}

TEST_F(UIButtonTest, ARoundHitAreaLeavesItsRectanglesCornersToTheButtonsBelow) {
  // This button keeps its sprite's 200 x 80 area, so it spans x -20 to 180 and y 40 to 120 around
  // the centre. The points (60, 60) and (90, 90) lie in it, but (101, 0) does not, which is why
  // the last check finds nothing.
  UIButton* below = MakeButton("Below", {80, 80, 0}, 1);
  UIButton* round = MakeButton("Round", {0, 0, 0}, 5);
  // The hit size replaces the sprite's 200 x 80 as the area tested; the radius then cuts that
  // square down to a circle.
  round->hitSize = {200, 200};
  round->hitRadius = 100;
  // Screen y grows downwards from the centre (640, 360).
  EXPECT_EQ(root->ButtonAt({640 + 60, 360 - 60}), round);  // 85 units out
  EXPECT_EQ(root->ButtonAt({640 + 90, 360 - 90}), below);  // 127 units out: the corner
  EXPECT_EQ(root->ButtonAt({640 + 99, 360}), round);
  EXPECT_EQ(root->ButtonAt({640 + 101, 360}), nullptr);
}

TEST_F(UIButtonTest, BindingsComeFromSceneDataByName) {
  GameObject* fare = world.CreateObject("fare_2", &rootObject->transform());
  // Target and argument are given as object names or paths starting at the root object, and are
  // resolved to live objects for the binding.
  nlohmann::json node = {{"name", "Fare"},
                         {"components",
                          {{{"type", "UIButton"},
                            {"hitSize", {100, 40}},
                            {"onClick",
                             {{{"target", "UI Root"},
                               {"method", "Clicked_Play"},
                               {"argument", "UI Root/fare_2"}}}}}}}};
  GameObject* built = SceneLoader::BuildObject(world, node, "test scene", &rootObject->transform());
  ASSERT_NE(built, nullptr);
  auto* button = built->GetComponent<UIButton>();
  ASSERT_NE(button, nullptr);

  EXPECT_TRUE(button->Click());
  ASSERT_EQ(receiver->calls.size(), 1u);
  EXPECT_EQ(receiver->calls[0].argument, fare);
}

TEST_F(UIButtonTest, BindingToAMissingHandlerIsLogged) {
  UIButton* button = MakeButton("Play", {0, 0, 0});
  button->onClick = {{rootObject, "Clicked_Nothing", nullptr}};
  LogCapture log;
  // Click still returns true: the result says that the button took the click, not that a handler
  // was found.
  EXPECT_TRUE(button->Click());
  EXPECT_TRUE(log.Contains("Clicked_Nothing"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class UIRootOrderTest : public UIButtonTest {
 protected:
  // A second root at `order` with a button over the first root's "Under".
  UIButton* CoverAt(int order) {
    GameObject* top = world.CreateObject("Top Root");
    // The root is kept inactive until its order is set and its children exist, so it goes live
    // with the right place among the roots.
    top->SetActive(false);
    top->AddComponent<UIRoot>()->sortingOrder = order;
    auto* topReceiver = top->AddComponent<uitest::Receiver>();
    GameObject* go = world.CreateObject("Cover", &top->transform());
    auto* sprite = go->AddComponent<UISprite>();
    // Larger than the 200 x 80 button and also centred, so a pointer at that button's centre is
    // over both.
    sprite->width = 400;
    sprite->height = 300;
    auto* button = go->AddComponent<UIButton>();
    // Just the click is bound, so a full press and release leaves one call in the cover's
    // receiver.
    button->onClick = {{top, "Clicked_Play", nullptr}};
    top->SetActive(true);
    coverReceiver = topReceiver;
    return button;
  }
  uitest::Receiver* coverReceiver = nullptr;
};

TEST_F(UIRootOrderTest, ButtonOfTheRootOnTopCoversTheButtonsBelow) {
  UIButton* under = MakeButton("Under", {0, 0, 0});
  CoverAt(1);
  // Confirms the order first; without it the click checks below would say nothing about the
  // sorting.
  ASSERT_EQ(UIRoot::all().back()->gameObject().name(), "Top Root");
  PointerFrame(ScreenOf(under), Edge::Press);
  PointerFrame(ScreenOf(under), Edge::Release);
  EXPECT_TRUE(receiver->calls.empty());
  ASSERT_EQ(coverReceiver->calls.size(), 1u);
}

TEST_F(UIRootOrderTest, LowerOrderGoesBelowWhateverWentLiveFirst) {
  UIButton* under = MakeButton("Under", {0, 0, 0});
  // The fixture's root has order 0 and went live earlier, yet -1 sorts before it, so the pointer
  // reaches the first root's button.
  CoverAt(-1);
  EXPECT_EQ(UIRoot::all().front()->gameObject().name(), "Top Root");
  PointerFrame(ScreenOf(under), Edge::Press);
  PointerFrame(ScreenOf(under), Edge::Release);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"onPress_Acc", "onRelease_Acc", "Clicked_Play"}));
  EXPECT_TRUE(coverReceiver->calls.empty());
}

}  // namespace
}  // namespace engine
