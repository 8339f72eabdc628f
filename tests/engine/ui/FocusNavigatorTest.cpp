/*
 * Checks how the button focus moves with the gamepad, the stick and Tab, and whether a key goes to
 * the focused button, the screen or a prompt above it. The tests inject input, run world frames,
 * and then read the focused button, the recorded clicks and the counters of a behaviour that reads
 * keys as a screen would. Input and the layers are static state shared between tests, so the
 * fixture resets both before and after each one. FocusNavigator::Step is also tested alone, on
 * plain rectangles.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiFixture;
using Direction = FocusNavigator::Direction;

// A screen whose left key and d-pad left turn a carousel, and which answers Return, A and
// back; it counts the back of the prompt over it too.
class CarouselKeys : public Behaviour {
  TAXI_COMPONENT(CarouselKeys)

 public:
  GameObject* prompt = nullptr;
  int turns = 0, confirms = 0, backs = 0, promptBacks = 0;
  void Update() override {
    // The prompt's layer and the screen's are read separately in the same frame, so a test can
    // tell which of them got the back key.
    promptBacks += InputOwner::LayerOf(prompt).backPressed();
    const InputLayer& screen = InputLayer::screen();
    // The arrow and the d-pad are joined before they are added, so a frame with both counts as one
    // turn.
    turns += screen.GetKeyDown("left") || screen.GetKeyDown("gamepad dpleft");
    confirms += screen.confirmPressed();
    backs += screen.backPressed();
  }
};

// Four buttons round the centre of the screen, as a cross, and a prompt with one of its own.
class FocusNavigatorTest : public ::testing::Test, public UiFixture {
 protected:
  FocusNavigatorTest() {
    Input::Reset();
    InputLayer::Reset();
    top = MakeButton("Top", rootObject, {0, 200});
    left = MakeButton("Left", rootObject, {-300, 0});
    right = MakeButton("Right", rootObject, {300, 0});
    bottom = MakeButton("Bottom", rootObject, {0, -200});
    prompt = world.CreateObject("Prompt", &rootObject->transform());
    prompt->AddComponent<InputOwner>();
    ok = MakeButton("Ok", prompt, {0, 0});
    // The prompt starts hidden, which leaves the input to the screen. A test that wants the prompt
    // on top activates it and runs a frame.
    prompt->SetActive(false);
    keys = rootObject->AddComponent<CarouselKeys>();
    keys->prompt = prompt;
    world.Frame(1 / 60.0f);
  }
  ~FocusNavigatorTest() override {
    Input::Reset();
    InputLayer::Reset();
  }
  // Positions count from the centre of the screen with y up, while hit areas are in screen px with
  // y down. Left at {-300, 0} therefore covers 240..440 x 320..400.
  UIButton* MakeButton(const char* name, GameObject* parent, Vector2 at) {
    GameObject* go = world.CreateObject(name, &parent->transform());
    go->transform().SetLocalPosition(Vector3(at));
    auto* sprite = go->AddComponent<UISprite>();
    sprite->width = 200;
    sprite->height = 80;
    sprite->depth = 1;
    auto* button = go->AddComponent<UIButton>();
    // The buttons all call the same method on the same object. Clicked tells them apart by the
    // argument recorded with the call, which is the object of the button that was pressed.
    button->onClick = {{rootObject, "Clicked_Play", nullptr}};
    return button;
  }
  // Press and release each get a world frame of their own, and InputFrame::Close ends the previous
  // input frame before each change. The press is thus seen as new in one frame only.
  void Tap(const std::string& key) {
    InputFrame::Close();
    Input::InjectKey(key, true);
    world.Frame(1 / 60.0f);
    InputFrame::Close();
    Input::InjectKey(key, false);
    world.Frame(1 / 60.0f);
  }
  std::string FocusName() const {
    UIButton* focus = FocusNavigator::focused();
    return focus ? focus->gameObject().name() : "none";
  }
  std::vector<std::string> Clicked() const {
    std::vector<std::string> names;
    for (const auto& call : receiver->calls) names.push_back(call.argument->name());
    return names;
  }

  UIButton *top, *left, *right, *bottom, *ok;
  GameObject* prompt;
  CarouselKeys* keys;
};

// Screen px, y down: the cross of the fixture.
TEST(FocusStepTest, GoesToTheNearestButtonThatWay) {
  // Each rectangle is x, y, width, height. From Top's centre (640, 160), Bottom is 400 px away and
  // Left and Right only about 360, yet Down must choose Bottom because it lies straight ahead.
  const std::vector<Rect> cross = {
      {590, 120, 100, 80}, {290, 320, 100, 80}, {890, 320, 100, 80}, {590, 520, 100, 80}};
  // The values are the indices of the rectangles above, which is what Step takes and returns.
  enum { Top, Left, Right, Bottom };
  const struct {
    int from;
    Direction direction;
    int to;
  } cases[] = {
      {Top, Direction::Down, Bottom},   // straight on beats the nearer ones aside
      {Left, Direction::Right, Right},  // across the middle
      {Bottom, Direction::Up, Top},    {Right, Direction::Up, Top}, {Right, Direction::Left, Left},
      {Left, Direction::Left, Left},  // nothing that way: the focus stays
      {Top, Direction::Up, Top},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << static_cast<int>(c.direction));
    EXPECT_EQ(FocusNavigator::Step(cross, c.from, c.direction), c.to);
  }
}

TEST_F(FocusNavigatorTest, TheFirstStepShowsTheFocusAndAPressesTheFocusedButton) {
  EXPECT_EQ(FocusName(), "none");
  Tap("gamepad a");
  EXPECT_EQ(keys->confirms, 1) << "no focus shows: A is the screen's";
  EXPECT_TRUE(Clicked().empty());
  // With no focus showing, the first direction press only makes it appear, on Top; it does not
  // step down from there. The second press is the one that moves.
  Tap("gamepad dpdown");
  EXPECT_EQ(FocusName(), "Top") << "the first in reading order";
  Tap("gamepad dpdown");
  EXPECT_EQ(FocusName(), "Bottom");
  Tap("gamepad dpright");
  EXPECT_EQ(FocusName(), "Right");
  Tap("gamepad a");
  Tap("return");
  // One click comes from A and one from Return: either key presses the focused button.
  EXPECT_EQ(Clicked(), (std::vector<std::string>{"Right", "Right"}));
  EXPECT_EQ(keys->confirms, 1) << "the focus takes A and Return from the screen";
}

TEST_F(FocusNavigatorTest, TheStickAndTabWalkToo) {
  Tap("tab");
  EXPECT_EQ(FocusName(), "Top");
  Tap("tab");
  EXPECT_EQ(FocusName(), "Left");
  InputFrame::Close();
  // Shift stays down for the whole Tap, so Tab walks backwards, from Left to Top.
  Input::InjectKey("left shift", true);
  Tap("tab");
  Input::InjectKey("left shift", false);
  EXPECT_EQ(FocusName(), "Top");
  // One step a push: the stick must come back before it steps again.
  Input::InjectGamepadAxis("lefty", 0.9f);
  world.Frame(1 / 60.0f);
  world.Frame(1 / 60.0f);
  EXPECT_EQ(FocusName(), "Bottom");
  Input::InjectGamepadAxis("lefty", 0);
  world.Frame(1 / 60.0f);
  // Negative leftx means left, and from Bottom the only button that way is Left.
  Input::InjectGamepadAxis("leftx", -0.9f);
  world.Frame(1 / 60.0f);
  Input::InjectGamepadAxis("leftx", 0);
  EXPECT_EQ(FocusName(), "Left");
}

// The screen's carousel keys turn it while no focus shows; a shown focus takes the d-pad, but
// the keyboard's arrows stay the screen's.
TEST_F(FocusNavigatorTest, AKeyTheScreenReadsStaysItsShortcut) {
  // The screen reads both of these keys itself, so they turn the carousel twice and do not bring
  // up the focus.
  Tap("gamepad dpleft");
  Tap("left");
  EXPECT_EQ(FocusName(), "none");
  EXPECT_EQ(keys->turns, 2);
  // The screen does not read d-pad right, so the first tap shows the focus on Top and the second
  // moves it to Right.
  Tap("gamepad dpright");
  Tap("gamepad dpright");
  ASSERT_EQ(FocusName(), "Right");
  Tap("left");
  EXPECT_EQ(FocusName(), "Right");
  EXPECT_EQ(keys->turns, 3);
  // The same key that turned the carousel at the start now moves the focus instead, and the count
  // stays at 3.
  Tap("gamepad dpleft");
  EXPECT_EQ(FocusName(), "Left");
  EXPECT_EQ(keys->turns, 3);
}

TEST_F(FocusNavigatorTest, TheFocusWalksOnlyOverTheOwnersButtons) {
  Tap("gamepad dpdown");
  ASSERT_EQ(FocusName(), "Top");
  prompt->SetActive(true);
  world.Frame(1 / 60.0f);
  EXPECT_EQ(FocusName(), "none") << "a new owner starts without a focus";
  // The first tap shows the focus on Ok. The others find no further button in the prompt and leave
  // it there, though the screen's buttons lie all around. D-pad left is among them because the
  // carousel would count it if it got through.
  for (const char* key : {"gamepad dpdown", "gamepad dpleft", "gamepad dpup"}) Tap(key);
  EXPECT_EQ(FocusName(), "Ok");
  Tap("gamepad a");
  EXPECT_EQ(Clicked(), std::vector<std::string>{"Ok"});
  EXPECT_EQ(keys->turns, 0) << "the screen under the prompt reads nothing";
}

TEST_F(FocusNavigatorTest, APointerPressOrAGoneButtonHidesTheFocus) {
  Tap("gamepad dpdown");
  // The corner lies outside all the buttons, so it is the press itself that hides the focus and
  // not a click on something.
  PointerFrame({10, 10}, UiFixture::Edge::Press);
  PointerFrame({10, 10}, UiFixture::Edge::Release);
  EXPECT_EQ(FocusName(), "none");
  Tap("gamepad dpdown");
  // No frame runs before the check, so the focus must drop a deactivated button at once.
  top->gameObject().SetActive(false);
  EXPECT_EQ(FocusName(), "none");
  Tap("gamepad dpdown");
  EXPECT_EQ(FocusName(), "Left") << "the first of those left";
}

TEST_F(FocusNavigatorTest, BIsBackExceptOnTheScreenWhileItDrives) {
  Tap("gamepad b");
  EXPECT_EQ(keys->backs, 1);
  // While the screen drives, it gets neither B as back nor a focus. The prompt shown later has its
  // own layer, where B still means back.
  InputLayer::SetScreenDrives(true);
  Tap("gamepad b");
  EXPECT_EQ(keys->backs, 1) << "B brakes while the screen drives";
  Tap("gamepad dpdown");
  EXPECT_EQ(FocusName(), "none") << "no focus walks over a screen that drives";
  prompt->SetActive(true);
  world.Frame(1 / 60.0f);
  Tap("gamepad b");
  EXPECT_EQ(keys->promptBacks, 1) << "a pause screen over the round takes B as back";
}

TEST_F(FocusNavigatorTest, APressedFieldTakesTheTypingTillTheFocusLeavesIt) {
  // The field sits on the same object as the Left button, so pressing that button also selects the
  // field.
  auto* field = left->gameObject().AddComponent<UIInput>();
  Tap("tab");
  Tap("tab");
  ASSERT_EQ(FocusName(), "Left");
  Tap("return");
  EXPECT_TRUE(field->isSelected());
  // The first Return pressed the button and selected the field. This one goes to the field, so the
  // list still holds a single click.
  Tap("return");
  EXPECT_EQ(Clicked(), std::vector<std::string>{"Left"}) << "the field's Return is its own";
  Tap("tab");
  EXPECT_EQ(FocusName(), "Right");
  EXPECT_FALSE(field->isSelected());
}

TEST_F(FocusNavigatorTest, AFrameShowsRoundTheFocusedButton) {
  UIDrawList before;
  root->BuildDrawList(before);
  Tap("gamepad dpdown");
  UIDrawList after;
  root->BuildDrawList(after);
  // The four extra quads are the sides of the frame.
  ASSERT_EQ(after.quadCount(), before.quadCount() + 4);
  // The frame lies round Top's hit area (screen px 540..740 x 120..200).
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  // The loop looks only at the vertices past the old count, which relies on the frame being added
  // after everything that was drawn before.
  for (size_t i = before.positions.size(); i < after.positions.size(); ++i) {
    minX = std::min(minX, after.positions[i].x);
    maxX = std::max(maxX, after.positions[i].x);
    minY = std::min(minY, after.positions[i].y);
    maxY = std::max(maxY, after.positions[i].y);
  }
  EXPECT_LT(minX, 540);
  EXPECT_GT(maxX, 740);
  EXPECT_LT(minY, 120);
  EXPECT_GT(maxY, 200);
  // The frame must also stay close, within 30 px below the button.
  EXPECT_LT(maxY, 230);
}

}  // namespace
}  // namespace engine
