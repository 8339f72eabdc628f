/*
 * Feeds made-up device events into the static Input state and checks what game code would read
 * from it. A typical test injects an event, steps the world with Frame, copies the answers into
 * locals from the callback that runs inside Update, and asserts on them afterwards. Edges, typed
 * text and back presses must be sampled in that callback because they last a single frame, while
 * held state can also be read between frames. The input state is shared by the whole process, so
 * the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputTestSupport.h"

using namespace engine;
using inputtest::InputFixture;

namespace {

// What game code sees of one key in a frame.
struct KeyView {
  bool down = false;
  bool held = false;
  bool up = false;
  bool operator==(const KeyView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyView& v) {
  return out << "{down " << v.down << ", held " << v.held << ", up " << v.up << "}";
}

class InputTest : public InputFixture {
 protected:
  // Spends one whole frame per call, so two calls in a row show two successive frames. The three
  // queries run in the same Update and therefore describe the same moment.
  KeyView SeeKey(const std::string& name) {
    KeyView view;
    Frame([&] { view = {Input::GetKeyDown(name), Input::GetKey(name), Input::GetKeyUp(name)}; });
    return view;
  }
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndHoldLastsUntilRelease) {
  Input::InjectKey("a", true);
  EXPECT_EQ(SeeKey("a"), (KeyView{true, true, false}));
  EXPECT_EQ(SeeKey("a"), (KeyView{false, true, false}));
  Input::InjectKey("a", true);  // a repeat of a held key is no new press
  EXPECT_EQ(SeeKey("a"), (KeyView{false, true, false}));
  Input::InjectKey("a", false);
  EXPECT_EQ(SeeKey("a"), (KeyView{false, false, true}));
  EXPECT_EQ(SeeKey("a"), (KeyView{}));
  EXPECT_EQ(SeeKey("b"), (KeyView{}));
}

TEST_F(InputTest, TapWithinOneFrameShowsBothEdges) {
  Input::InjectKey("space", true);
  // Both events arrive before the next frame, so that frame reports the press and the release
  // together, yet held is false because the key is already up when Update reads it.
  Input::InjectKey("space", false);
  EXPECT_EQ(SeeKey("space"), (KeyView{true, false, true}));
}

TEST_F(InputTest, InputInjectedDuringTheInputPhaseCountsForThatFrame) {
  // The input script injects from PollInput, before any Update of the frame.
  struct Injector : Subsystem {
    int polls = 0;
    void PollInput() override {
      // The first SeeKey below makes poll 1, which injects nothing. The second makes poll 2, and
      // the press must reach the Update of that same frame.
      if (++polls == 2) Input::InjectKey("w", true);
    }
  } injector;
  world.AddSubsystem(injector);
  EXPECT_EQ(SeeKey("w"), KeyView{});
  EXPECT_EQ(SeeKey("w"), (KeyView{true, true, false}));
  // The injector is a local that dies before the fixture's world, so it has to be unregistered
  // here. The checks above are EXPECTs, which let a failing test still get this far.
  world.RemoveSubsystem(injector);
}

TEST_F(InputTest, KeyNamesIgnoreCaseAndCommonSpellings) {
  Input::InjectKey("Left Shift", true);
  Input::InjectKey("Enter", true);
  // No Frame has run since the injections, so held state must be visible at once.
  EXPECT_TRUE(Input::GetKey("left shift"));
  EXPECT_TRUE(Input::GetKey("LEFTSHIFT"));
  EXPECT_TRUE(Input::GetKey("return"));
}

TEST(InputKeyNames, KnowsTheNamesDevicesProduce) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a", true},         {"left", true},          {"left shift", true}, {"escape", true},
      {"F1", true},        {"mouse 0", true},       {"mouse 2", true},    {"gamepad back", true},
      {"gamepad a", true}, {"gamepad nope", false}, {"mouse 7", false},   {"flurb", false},
  };
  for (const auto& [name, known] : cases) EXPECT_EQ(Input::IsKeyName(name), known) << name;
}

TEST_F(InputTest, BackKeyCountsOnceAPress) {
  const std::vector<std::string> backKeys = {"escape", "gamepad back", "ac back"};
  for (const std::string& key : backKeys) {
    Input::InjectKey(key, true);
    // Both start at the opposite of the expected value, so a callback that never ran would fail
    // the test.
    bool first = false, held = true;
    Frame([&] { first = Input::backPressed(); });
    Frame([&] { held = Input::backPressed(); });
    EXPECT_TRUE(first) << key;
    EXPECT_FALSE(held) << key << " held down is no second press";
    Input::InjectKey(key, false);
  }
  Input::InjectKey("a", true);
  bool other = true;
  // This frame sees the release of the last back key as well as the press of "a", and neither may
  // count as back.
  Frame([&] { other = Input::backPressed(); });
  EXPECT_FALSE(other);
}

TEST_F(InputTest, InjectedBackLastsOneFrame) {
  Input::InjectBack();
  bool now = false, later = true;
  Frame([&] { now = Input::backPressed(); });
  Frame([&] { later = Input::backPressed(); });
  EXPECT_TRUE(now);
  EXPECT_FALSE(later);
}

TEST_F(InputTest, InjectedTiltIsClampedToOneG) {
  const std::vector<std::pair<float, float>> cases = {
      {0.5f, 0.5f}, {-0.25f, -0.25f}, {2.5f, 1.0f}, {-3.0f, -1.0f}, {0.0f, 0.0f}};
  for (auto [injected, expected] : cases) {
    Input::InjectTilt(injected);
    Frame();
    const Vector3 a = Input::acceleration();
    EXPECT_FLOAT_EQ(a.x, expected) << injected;
    // An injected 2.5 is clamped to x = 1, which leaves nothing for the other axes. Smaller tilts
    // must shrink them to match.
    EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5f) << "gravity keeps its length";
    EXPECT_LE(a.z, 0.0f);
  }
}

TEST_F(InputTest, HeldKeyTiltsGraduallyAndLevelsOnRelease) {
  const float dt = 1.0f / 32.0f;  // exact in binary, so the steps land on round values
  const float rate = input.settings().keyTiltRate;
  Input::InjectKey("right", true);
  for (int i = 0; i < 4; ++i) Frame({}, dt);
  // Four steps of 1/32 s make 0.125 s, so the tilt has climbed to an eighth of the rate.
  EXPECT_FLOAT_EQ(Input::acceleration().x, std::min(1.0f, rate * 4 * dt));
  // Another full second gives the tilt time to reach keyTilt and stop there.
  for (int i = 0; i < 32; ++i) Frame({}, dt);
  EXPECT_FLOAT_EQ(Input::acceleration().x, input.settings().keyTilt);
  Input::InjectKey("right", false);
  for (int i = 0; i < 32; ++i) Frame({}, dt);
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);

  Input::InjectKey("a", true);  // left by the letter key
  for (int i = 0; i < 32; ++i) Frame({}, dt);
  EXPECT_FLOAT_EQ(Input::acceleration().x, -input.settings().keyTilt);
}

TEST_F(InputTest, TiltSourcesAddUpWithinTheClamp) {
  Input::InjectGamepadAxis("leftx", 0.6f);
  Frame();
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.6f);
  Input::InjectTilt(0.8f);
  Frame();
  // The stick still holds 0.6 from before, so the sum is 1.4 and is cut to 1.
  EXPECT_FLOAT_EQ(Input::acceleration().x, 1.0f);
}

TEST_F(InputTest, PointerPressMoveAndRelease) {
  struct PointerView {
    bool down, held, up;
    Vector2 position;
  } view{};
  auto see = [&] {
    Frame([&] {
      view = {Input::pointerDown(), Input::pointerHeld(), Input::pointerUp(),
              Input::pointerPosition()};
    });
  };
  Input::InjectPointer(10, 20, true);
  see();
  EXPECT_TRUE(view.down && view.held && !view.up);
  EXPECT_EQ(view.position, Vector2(10, 20));
  EXPECT_TRUE(Input::GetMouseButton(0)) << "the pointer is the left mouse button";

  Input::InjectPointer(30, 40, true);  // a drag is no new press
  see();
  EXPECT_TRUE(!view.down && view.held);
  EXPECT_EQ(view.position, Vector2(30, 40));

  Input::InjectPointer(31, 41, false);
  see();
  EXPECT_TRUE(!view.held && view.up);
  EXPECT_EQ(view.position, Vector2(31, 41));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
  Input::InjectText("ta");
  Input::InjectText("xi");
  // The "?" makes sure the empty result really comes from the second frame.
  std::string now, later = "?";
  Frame([&] { now = Input::inputString(); });
  Frame([&] { later = Input::inputString(); });
  EXPECT_EQ(now, "taxi");
  EXPECT_EQ(later, "");
}

TEST_F(InputTest, ResetReleasesEverything) {
  Input::InjectKey("w", true);
  Input::InjectTilt(0.7f);
  Input::InjectPointer(1, 2, true);
  Input::Reset();
  // No frame runs after Reset, so the state must be cleared immediately.
  EXPECT_FALSE(Input::GetKey("w"));
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
  EXPECT_FALSE(DrivingInput::held(DrivingAction::Accelerate));
}

}  // namespace
