/*
 * Checks the script actions that play input back: key, tilt, back and pointer lines are parsed
 * against a table of actions and then run as their times come. Problems show up at two stages. An
 * unreadable time, an unknown action or a wrong number of arguments makes Parse throw, while a bad
 * argument value is logged only when the line runs. The tests step a script through a world or
 * poll it directly, and look at the resulting input state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "app/InputActions.h"
#include "app/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"

using namespace engine;
using inputtest::InputFixture;

namespace {

class InputActionsTest : public InputFixture {
 protected:
  // The table must be filled before Parse, which checks action names and argument counts against
  // it.
  InputActionsTest() { taxi::AddInputActions(actions); }
  taxi::InputScript Parse(const std::string& text) {
    return taxi::InputScript::Parse(text, "test.script", actions);
  }
  std::map<std::string, taxi::InputScript::ActionSpec> actions;
};

TEST_F(InputActionsTest, ScriptLinesReachInput) {
  // The key goes down as "w" and up as "W", so the last check on it also shows that case does not
  // matter.
  taxi::InputScript script = Parse(
      "0 key down w\n"
      "0 tilt 0.5\n"
      "0 back\n"
      "0 pointer down 12 34\n"
      "0.05 key up W\n"
      "0.05 pointer up 12 34\n");
  world.AddSubsystem(script);  // after the input system: its input still counts at once
  // These are copied inside the frame because a press belongs to that frame; held keys, position
  // and tilt can be read afterwards.
  bool back = false, pointerDown = false, accelerate = false;
  Frame([&] {
    back = Input::backPressed();
    pointerDown = Input::pointerDown();
    accelerate = DrivingInput::pressedThisFrame(DrivingAction::Accelerate);
  });
  EXPECT_TRUE(Input::GetKey("w"));
  EXPECT_TRUE(back);
  EXPECT_TRUE(pointerDown);
  EXPECT_TRUE(accelerate);
  EXPECT_EQ(Input::pointerPosition(), Vector2(12, 34));
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
  // Enough frames to pass 0.05 s, when the two release lines are due.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(script.finished());
  EXPECT_FALSE(Input::GetKey("w"));
  EXPECT_FALSE(Input::pointerHeld());
  // The script is a local while the world belongs to the fixture, so it has to be removed first.
  world.RemoveSubsystem(script);
}

TEST_F(InputActionsTest, BadArgumentsAreLoggedAndChangeNothing) {
  // "0.5x" begins with a valid number, so the whole token must be checked and not just its start.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0 key sideways w", "expected 'down' or 'up', got 'sideways'"},
      {"0 key down flurb", "no key named 'flurb'"},
      {"0 tilt lots", "expected a number, got 'lots'"},
      {"0 tilt 0.5x", "expected a number, got '0.5x'"},
      {"0 pointer down 1 y", "expected a number, got 'y'"},
  };
  // Keeps expected errors out of the test output; LogCapture still sees them. The setting is
  // global, hence the switch back after the loop.
  Log::SetQuiet(true);
  for (const auto& [line, message] : cases) {
    taxi::InputScript script = Parse(line);
    LogCapture log;
    // Polled directly without a world: lines at time 0 are due at once.
    script.PollInput();
    EXPECT_TRUE(log.Contains(message)) << line;
  }
  Log::SetQuiet(false);
  EXPECT_FALSE(Input::GetKey("w"));
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
  EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(InputActionsTest, WrongArgumentCountIsRefusedWhenTheScriptLoads) {
  // Covers both directions: "back" gets an argument it does not take, and the others lack one.
  for (const std::string line : {"0 key down", "0 tilt", "0 back now", "0 pointer down 1"}) {
    EXPECT_THROW(Parse(line), taxi::ScriptError) << line;
  }
}

TEST_F(InputActionsTest, TimesThatNeverComeAndHugeTokensAreBadLinesWithShortExcerpts) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::string huge(200000, 'x');
  // Common number parsers accept "nan" and "inf", but a line with such a time would never come due
  // and the script would never finish. Overlong tokens are cut to 40 characters plus dots in the
  // message.
  const Case cases[] = {
      {"nan back", "test.script:1: 'nan' is not a time in seconds"},
      {"inf back", "test.script:1: 'inf' is not a time in seconds"},
      {"-inf back", "test.script:1: '-inf' is not a time in seconds"},
      {"infinity back", "'infinity' is not a time"},
      {huge + " back", "'" + std::string(40, 'x') + "...' is not a time"},
      {"0 " + huge, "unknown action '" + std::string(40, 'x') + "...'"},
  };
  for (const Case& c : cases) {
    // Shortened because one of the lines starts with a token of 200000 characters.
    SCOPED_TRACE(c.line.substr(0, 20));
    try {
      Parse(c.line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const taxi::ScriptError& error) {
      std::string message = error.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 200);
      // Bounds the whole message, so the long token cannot slip in at some other place.
      EXPECT_LT(message.size(), 400u);
    }
  }
}

}  // namespace
