/*
 * Checks how keys, gamepad inputs and on-screen or autopilot calls turn into held driving actions
 * and their press and release edges. A typical test injects device state or calls Set for a
 * source, runs a frame so the input system polls, then compares the held actions or the flags read
 * inside Update. The state is static and outlives a test, so the fixture resets it, and a test
 * without the fixture that injects input must do so itself. The last tests cover custom and
 * rebound keys, from the lists in the map to the tilt they cause.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "InputTestSupport.h"

using namespace engine;
using inputtest::InputFixture;

namespace {

class DrivingInputTest : public InputFixture {
 protected:
  // The actions held now, in declaration order.
  static std::vector<DrivingAction> Held() {
    // Tests compare the whole list, so an action held by mistake fails them just as a missing one
    // does.
    std::vector<DrivingAction> held;
    for (DrivingAction a : kDrivingActions) {
      if (DrivingInput::held(a)) held.push_back(a);
    }
    return held;
  }
  struct Edges {
    bool pressed = false, held = false, released = false;
    bool operator==(const Edges&) const = default;
  };
  // Each call runs one frame, so successive calls sample successive frames and their order is part
  // of the test.
  Edges SeeAccelerate() {
    Edges e;
    // Capturing e by reference relies on Frame running the check and dropping it before it
    // returns.
    Frame([&] {
      e = {DrivingInput::pressedThisFrame(DrivingAction::Accelerate),
           DrivingInput::held(DrivingAction::Accelerate),
           DrivingInput::releasedThisFrame(DrivingAction::Accelerate)};
    });
    return e;
  }
};

TEST_F(DrivingInputTest, DefaultKeysAndButtonsHoldTheirAction) {
  const std::vector<std::pair<std::string, DrivingAction>> cases = {
      {"up", DrivingAction::Accelerate},
      {"w", DrivingAction::Accelerate},
      {"gamepad a", DrivingAction::Accelerate},
      {"down", DrivingAction::Brake},
      {"s", DrivingAction::Brake},
      {"gamepad b", DrivingAction::Brake},
      {"left", DrivingAction::Left},
      {"a", DrivingAction::Left},
      {"gamepad dpleft", DrivingAction::Left},
      {"right", DrivingAction::Right},
      {"d", DrivingAction::Right},
      {"gamepad dpright", DrivingAction::Right},
      {"space", DrivingAction::HandBrake},
      {"gamepad x", DrivingAction::HandBrake},
      {"p", DrivingAction::Pause},
      {"gamepad start", DrivingAction::Pause},
  };
  for (const auto& [key, action] : cases) {
    Input::InjectKey(key, true);
    Frame();
    EXPECT_EQ(Held(), std::vector<DrivingAction>{action}) << key;
    // A key left down here would add its action to the next row's list.
    Input::InjectKey(key, false);
    Frame();
    EXPECT_TRUE(Held().empty()) << key;
  }
}

TEST_F(DrivingInputTest, SticksAndTriggersPressPastTheirThreshold) {
  struct Case {
    std::string axis;
    float value;
    std::optional<DrivingAction> action;
  };
  // The stick's sign picks the side: 0.5 is enough to steer right, while -0.49 steers nowhere. A
  // trigger presses earlier, with 0.3 braking and 0.2 not.
  const std::vector<Case> cases = {
      {"leftx", -0.8f, DrivingAction::Left},
      {"leftx", 0.5f, DrivingAction::Right},
      {"leftx", 0.3f, std::nullopt},
      {"leftx", -0.49f, std::nullopt},
      {"righttrigger", 0.9f, DrivingAction::Accelerate},
      {"lefttrigger", 0.3f, DrivingAction::Brake},
      {"lefttrigger", 0.2f, std::nullopt},
  };
  for (const Case& c : cases) {
    Input::InjectGamepadAxis(c.axis, c.value);
    Frame();
    std::vector<DrivingAction> expected;
    if (c.action) expected.push_back(*c.action);
    EXPECT_EQ(Held(), expected) << c.axis << " " << c.value;
    // Without this, the righttrigger row would still hold Accelerate while the lefttrigger rows
    // are checked.
    Input::InjectGamepadAxis(c.axis, 0);
  }
}

// The press edge comes with held already true, and the release edge with held already false; each
// lasts one frame.
TEST_F(DrivingInputTest, PressAndReleaseEdgesOverFrames) {
  Input::InjectKey("up", true);
  EXPECT_EQ(SeeAccelerate(), (Edges{true, true, false}));
  EXPECT_EQ(SeeAccelerate(), (Edges{false, true, false}));
  Input::InjectKey("up", false);
  EXPECT_EQ(SeeAccelerate(), (Edges{false, false, true}));
  EXPECT_EQ(SeeAccelerate(), (Edges{}));
}

TEST_F(DrivingInputTest, TwoKeysForOneActionReleaseWhenBothAreUp) {
  Input::InjectKey("up", true);
  Input::InjectKey("w", true);
  // This frame uses up the press edge, so the next sample can show a plain hold with no edge.
  SeeAccelerate();
  Input::InjectKey("up", false);
  EXPECT_EQ(SeeAccelerate(), (Edges{false, true, false}));
  Input::InjectKey("w", false);
  EXPECT_EQ(SeeAccelerate(), (Edges{false, false, true}));
}

// Two sources pressing before the same frame give one press edge, and the release edge waits until
// both have let go. held merges the sources; heldBy tells them apart.
TEST_F(DrivingInputTest, KeyboardAndOnScreenButtonShareOneFlag) {
  Input::InjectKey("up", true);
  DrivingInput::Set(DrivingAction::Accelerate, DrivingSource::Screen, true);
  EXPECT_EQ(SeeAccelerate(), (Edges{true, true, false}));
  Input::InjectKey("up", false);
  EXPECT_EQ(SeeAccelerate(), (Edges{false, true, false})) << "the button still holds it";
  EXPECT_TRUE(DrivingInput::heldBy(DrivingAction::Accelerate, DrivingSource::Screen));
  EXPECT_FALSE(DrivingInput::heldBy(DrivingAction::Accelerate, DrivingSource::Devices));
  DrivingInput::Set(DrivingAction::Accelerate, DrivingSource::Screen, false);
  EXPECT_EQ(SeeAccelerate(), (Edges{false, false, true}));
}

TEST_F(DrivingInputTest, ReleaseAllLetsGoOfOneSourceOnly) {
  DrivingInput::Set(DrivingAction::Accelerate, DrivingSource::Autopilot, true);
  DrivingInput::Set(DrivingAction::Left, DrivingSource::Autopilot, true);
  DrivingInput::Set(DrivingAction::Brake, DrivingSource::Screen, true);
  // No frame runs in this test: Set and ReleaseAll must show in held at once.
  DrivingInput::ReleaseAll(DrivingSource::Autopilot);
  EXPECT_EQ(Held(), std::vector<DrivingAction>{DrivingAction::Brake});
}

TEST_F(DrivingInputTest, InputSystemPollDoesNotDropOnScreenButtons) {
  DrivingInput::Set(DrivingAction::HandBrake, DrivingSource::Screen, true);
  // No device holds HandBrake, so the poll finds it up; that must not clear what the Screen source
  // holds.
  Frame();
  Frame();
  EXPECT_TRUE(DrivingInput::held(DrivingAction::HandBrake));
}

// This test has no fixture, so it clears the static input state before and after, and the inner
// scope ends the custom system before the final resets.
TEST(DrivingKeyMapTest, ACustomMapReplacesTheDefaultKeys) {
  Input::Reset();
  DrivingKeyMap map;
  map.accelerate = {"k"};
  // Axes are mapped apart from keys, so replacing the key list alone would leave the trigger
  // bound.
  map.accelerateAxis.clear();
  {
    InputSystem custom(InputSettings{}, map);
    Input::InjectKey("up", true);
    EXPECT_FALSE(DrivingInput::held(DrivingAction::Accelerate));
    Input::InjectKey("k", true);
    EXPECT_TRUE(DrivingInput::held(DrivingAction::Accelerate));
    Input::InjectGamepadAxis("righttrigger", 1);
    // The trigger is fully pressed before k is let go, so if it were still mapped, Accelerate
    // would stay held.
    Input::InjectKey("k", false);
    EXPECT_FALSE(DrivingInput::held(DrivingAction::Accelerate)) << "the trigger was unmapped";
  }
  Input::Reset();
  DrivingInput::Reset();
}

// A rebound key takes the bound key's place; a key another action holds changes places with
// it; the gamepad's buttons never move.
TEST(DrivingKeyMapTest, RebindSwapsATakenKeyAndLeavesTheGamepadAlone) {
  using A = DrivingAction;
  using Keys = std::vector<std::string>;
  struct Case {
    A action;
    std::string key;
    Keys accelerate, brake, left;
  };
  // The rows cover a free key, a key taken from another action, the action's own second key,
  // another action's second key, and the key already bound. In the second, Accelerate takes "down"
  // and Brake gets "up" in the same place. In the third, "w" moves to the front and "up" is
  // dropped, leaving one key fewer. In the fourth, "left" lands in Brake's second place, where "s"
  // was.
  const Case cases[] = {
      {A::Accelerate,
       "i",
       {"i", "w", "gamepad a"},
       {"down", "s", "gamepad b"},
       {"left", "a", "gamepad dpleft"}},
      {A::Accelerate,
       "down",
       {"down", "w", "gamepad a"},
       {"up", "s", "gamepad b"},
       {"left", "a", "gamepad dpleft"}},
      {A::Accelerate,
       "w",
       {"w", "gamepad a"},
       {"down", "s", "gamepad b"},
       {"left", "a", "gamepad dpleft"}},
      {A::Left,
       "s",
       {"up", "w", "gamepad a"},
       {"down", "left", "gamepad b"},
       {"s", "a", "gamepad dpleft"}},
      {A::Brake,
       "down",
       {"up", "w", "gamepad a"},
       {"down", "s", "gamepad b"},
       {"left", "a", "gamepad dpleft"}},
  };
  for (const Case& c : cases) {
    // A fresh default map for each row keeps one row's swap out of the next.
    DrivingKeyMap map;
    map.Rebind(c.action, c.key);
    EXPECT_EQ(map.accelerate, c.accelerate) << ToString(c.action) << " <- " << c.key;
    EXPECT_EQ(map.brake, c.brake) << ToString(c.action) << " <- " << c.key;
    EXPECT_EQ(map.left, c.left) << ToString(c.action) << " <- " << c.key;
    EXPECT_EQ(map.boundKey(c.action), c.key);
  }
}

// Tilt steering follows the key map's left and right keys, as rebound.
TEST_F(DrivingInputTest, ReboundSteeringKeysTilt) {
  DrivingKeyMap map;
  map.Rebind(DrivingAction::Left, "j");
  DrivingInput::SetKeyMap(map);
  Input::InjectKey("j", true);
  // Tilt is given 30 frames of 0.02 s, or 0.6 s, to pass -0.9 rather than being expected in the
  // first frame.
  for (int i = 0; i < 30; ++i) world.Frame(0.02f);
  EXPECT_LT(Input::acceleration().x, -0.9f);
  Input::InjectKey("j", false);
  Input::InjectKey("left", true);
  // The same 0.6 s lets the tilt from "j" die away; had "left" still steered, x would not return
  // to 0.
  for (int i = 0; i < 30; ++i) world.Frame(0.02f);
  EXPECT_NEAR(Input::acceleration().x, 0, 1e-5f) << "the old key no longer tilts";
  Input::InjectKey("left", false);
}

}  // namespace
