/*
 * Drives the round's GUI controller through a game fixture and checks the screens, shared SV
 * state, stored preferences and car physics that result. A typical test starts a round with Begin
 * or BeginPlay, acts through a handler name, an on-screen button or a key, and then reads back
 * what is shown and what SV holds. Because SV is global state, tests set the values they depend on
 * before acting, and some run a frame where a check belongs to the per-frame update. Parameterized
 * suites cover control schemes, state gates, scene reloads, fares and leaderboard scores; the
 * remaining tests follow single sequences in which each step builds on the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/services/DesktopDevice.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/state/PreferenceArrays.h"
#include "tests/game/round/GameUIFixture.h"

using engine::Vector3;
using taxi::Controller_GUIController;

namespace {

using GUIControllerTest = GameUIFixture;

// Falls back to a marker string when the object is null or carries no label, so a wrong path shows
// up as a readable text mismatch instead of a null dereference.
std::string Text(engine::GameObject* object) {
  auto* label = object ? object->GetComponent<engine::UILabel>() : nullptr;
  return label ? label->text() : "<no label>";
}

// --- The first frame ---------------------------------------------------------------------

TEST_F(GUIControllerTest, FirstFrameAfterPlayShowsTutorialPageOneAndStaysIdle) {
  // Leftovers from an earlier round: both values must be gone once the first frame has run,
  // otherwise a new round would begin as already won with 7 points.
  SV::gameWin = true;
  SV::levelScore = 7;
  Begin(true, 1);
  EXPECT_EQ(SV::currentGameState, SV::GAME_IDLE);
  // The tutorial flag is down again although page one is on screen, so the open page itself, not
  // the flag, keeps the tutorial up.
  EXPECT_FALSE(SV::showTut);
  EXPECT_FALSE(SV::gameWin);
  EXPECT_EQ(SV::levelScore, 0);
  EXPECT_TRUE(Shown("Tutorial"));
  EXPECT_TRUE(Shown("Tutorial/tutorial_1"));
  EXPECT_FALSE(Shown("Tutorial/Back"));
  EXPECT_TRUE(Shown("Tutorial/Next"));
  for (const char* screen :
       {"GamePlay", "GamePause", "GameOver", "GameComp", "menu_ControlOption/Control_Option",
        "menu_ControlOption/FareOption", "GamePlay/BonusButton"}) {
    // The path is streamed into the failure message because the loop shares one assertion among
    // all these screens.
    EXPECT_FALSE(Shown(screen)) << screen;
  }
  EXPECT_TRUE(Shown("MessageCentre"));
  EXPECT_TRUE(engine::Device::Current().keepAwake());
}

// With the tutorial off and the control options on, the state still stays idle: play has to wait
// until the options are confirmed.
TEST_F(GUIControllerTest, FirstFrameWithoutTutorialShowsTheControlOptionsWithTheirMarks) {
  Begin(false, 1, 1);
  EXPECT_EQ(SV::currentGameState, SV::GAME_IDLE);
  EXPECT_FALSE(Shown("Tutorial"));
  EXPECT_TRUE(Shown("menu_ControlOption/Control_Option"));
  EXPECT_FALSE(Shown("GamePlay"));
  // The marks are numbered the other way round from the stored scheme. With currentControl 1, the
  // mark under control_1 has scale 0 and the one under control_2 has scale 1. Marks are switched
  // by scale rather than by activating objects, which is why these checks use ScaleOf and not
  // Shown.
  EXPECT_EQ(ScaleOf("menu_ControlOption/Control_Option/control_1/isSelected"), 0);
  EXPECT_EQ(ScaleOf("menu_ControlOption/Control_Option/control_2/isSelected"), 1);
  EXPECT_EQ(ScaleOf("menu_ControlOption/Control_Option/Button_DontShowAgain/tickMark"), 0);
  EXPECT_FALSE(Shown("GamePlay/LeftRightPanel"));
}

struct SchemeCase {
  int control;
  bool handBrake, handBrakeMid, leftRight;
};

class FirstFramePlayTest : public GameUIFixture,
                           public ::testing::WithParamInterface<SchemeCase> {};

// Neither tutorial nor control options are due here, so the first frame goes straight to
// GAME_PLAY. Exactly one hand brake may be visible: scheme 1 uses HandBrake, scheme 2 uses
// HandBrake_Mid.
TEST_P(FirstFramePlayTest, WithNothingToShowTheRoundStartsInPlayWithTheSchemesHandBrake) {
  BeginPlay(GetParam().control);
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_TRUE(Shown("GamePlay"));
  EXPECT_FALSE(Shown("Tutorial"));
  EXPECT_EQ(Shown("GamePlay/HandBrake"), GetParam().handBrake);
  EXPECT_EQ(Shown("GamePlay/HandBrake_Mid"), GetParam().handBrakeMid);
}

INSTANTIATE_TEST_SUITE_P(Schemes, FirstFramePlayTest,
                         ::testing::Values(SchemeCase{1, true, false, false},
                                           SchemeCase{2, false, true, true}));

// --- Tutorial pages ----------------------------------------------------------------------

TEST_F(GUIControllerTest, TutorialPagesSkipTheSixthObjectAndStopAtBothEnds) {
  Begin(true, 1);
  // Page -> the one object shown; Back and Next on every page but the first and the last.
  const std::vector<std::string> shown = {"tutorial_1", "tutorial_2", "tutorial_3", "tutorial_4",
                                          "tutorial_5", "tutorial_7", "tutorial_8"};
  // Compares all eight objects with the single expected name. Page 6 maps to shown[5], which is
  // tutorial_7, so tutorial_6 is expected to be hidden on every page and seven pages cover eight
  // objects.
  auto check = [&](int page) {
    EXPECT_EQ(gui->currentTutorialScreen, page);
    for (int i = 1; i <= 8; ++i) {
      const std::string name = "tutorial_" + std::to_string(i);
      EXPECT_EQ(Shown("Tutorial/" + name), name == shown[page - 1]) << "page " << page;
    }
    EXPECT_EQ(Shown("Tutorial/Back"), page != 1);
    EXPECT_EQ(Shown("Tutorial/Next"), page != 7);
  };
  // Back on page 1 must change nothing; an unchecked decrement would lead to page 0, which has no
  // object.
  Call("Clicked_Tutorial_Back");
  check(1);
  for (int page = 2; page <= 7; ++page) {
    Call("Clicked_Tutorial_Next");
    check(page);
  }
  // The same limit at the other end: Next on page 7 stays there, and the Back that follows must
  // land on 6, which shows that the extra click was not counted silently.
  Call("Clicked_Tutorial_Next");
  check(7);
  Call("Clicked_Tutorial_Back");
  check(6);
}

// The second argument of Begin decides where Done leads. With 1 the control options open and the
// state stays idle; the next test passes 0 and goes directly to play.
TEST_F(GUIControllerTest, TutorialDoneGoesOnToTheControlOptionsOrToPlay) {
  Begin(true, 1);
  Call("Clicked_Tutorial_Done");
  EXPECT_FALSE(Shown("Tutorial"));
  EXPECT_TRUE(Shown("menu_ControlOption/Control_Option"));
  EXPECT_EQ(SV::currentGameState, SV::GAME_IDLE);
}

TEST_F(GUIControllerTest, TutorialDoneWithoutControlOptionsStartsPlay) {
  Begin(true, 0);
  Call("Clicked_Tutorial_Done");
  EXPECT_FALSE(Shown("Tutorial"));
  EXPECT_TRUE(Shown("GamePlay"));
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
}

TEST_F(GUIControllerTest, TutorialDoneOutsideTheTutorialLeavesARunningRoundAlone) {
  BeginPlay();
  // Switches the control options on, so that a Done handler acting during play would visibly open
  // them. Without this line the hidden screen checked below would prove little.
  SV::isControl_Show = 1;
  Call("Clicked_Tutorial_Done");
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_FALSE(Shown("menu_ControlOption/Control_Option"));
}

// --- Every handler's state gate ------------------------------------------------------------

struct GateCase {
  // One row of the gate table. The handler is called by name, prepare puts the game where the
  // handler's effect is not yet visible, and acted reports whether that effect has appeared. If
  // prepare left the effect already in place, acted would be true even in states where the handler
  // must do nothing.
  const char* handler;
  std::vector<std::uint8_t> acting;  // the states it works in
  std::function<void(GameUIFixture&)> prepare;
  std::function<bool(GameUIFixture&)> acted;
};

// The states each handler is tried in. A state added to the game needs an entry here, or no
// handler is checked against it.
const std::vector<std::uint8_t> kStates = {SV::GAME_PLAY, SV::GAME_PAUSE,   SV::GAME_IDLE,
                                           SV::GAME_OVER, SV::NOT_IN_SCENE, SV::NONE};

// Builds the table that is combined with kStates: 12 handlers in 6 states give 72 tests. Each
// prepare starts from the running round that BeginPlay leaves. GamePlay is already shown there,
// for example, so the two Ok handlers need it hidden first before its return can count as their
// doing.
std::vector<GateCase> GateCases() {
  auto gamePlayHidden = [](GameUIFixture& f) { f.At("GamePlay")->SetActive(false); };
  auto gamePlayShown = [](GameUIFixture& f) { return f.At("GamePlay")->activeSelf(); };
  auto nothing = [](GameUIFixture&) {};
  return {
      {"Clicked_Pause",
       {SV::GAME_PLAY},
       nothing,
       [](GameUIFixture& f) { return f.At("GamePause")->activeSelf(); }},
      {"Clicked_Resume",
       {SV::GAME_PAUSE},
       [](GameUIFixture& f) { f.At("GamePause")->SetActive(true); },
       [](GameUIFixture& f) { return !f.At("GamePause")->activeSelf(); }},
      {"Clicked_Restart",
       {SV::GAME_PAUSE, SV::GAME_OVER},
       [](GameUIFixture&) { SV::switchToWave = 5; },
       [](GameUIFixture& f) { return SV::switchToWave == 1 && f.scene().sceneLoadPending(); }},
      {"Clicked_Next",
       {SV::GAME_PAUSE, SV::GAME_OVER},
       nothing,
       [](GameUIFixture& f) { return f.scene().sceneLoadPending(); }},
      {"Clicked_MainMenu",
       {SV::GAME_PAUSE, SV::GAME_OVER},
       nothing,
       [](GameUIFixture& f) { return f.scene().sceneLoadPending(); }},
      {"Clicked_JoyStick",
       {SV::GAME_PAUSE, SV::GAME_IDLE},
       [](GameUIFixture&) { SV::currentControl = 1; },
       [](GameUIFixture&) { return SV::currentControl == 2; }},
      {"Clicked_Tilt",
       {SV::GAME_PAUSE, SV::GAME_IDLE},
       [](GameUIFixture&) { SV::currentControl = 2; },
       [](GameUIFixture&) { return SV::currentControl == 1; }},
      {"Clicked_DontShow",
       {SV::GAME_IDLE},
       [](GameUIFixture&) { SV::isControl_Show = 1; },
       [](GameUIFixture&) { return SV::isControl_Show == 0; }},
      {"Clicked_OkControl", {SV::GAME_IDLE}, gamePlayHidden, gamePlayShown},
      {"Clicked_OkFare", {SV::GAME_IDLE}, gamePlayHidden, gamePlayShown},
      {"Clicked_Fare_3",
       {SV::GAME_IDLE},
       nothing,
       [](GameUIFixture&) { return SV::currentCustomerFare == 14; }},
      {"Clicked_BonusButton",
       {SV::GAME_PLAY},
       [](GameUIFixture&) { SV::currentMoney = 100; },
       [](GameUIFixture&) { return SV::currentMoney == 110; }},
  };
}

class HandlerGateTest : public GameUIFixture,
                        public ::testing::WithParamInterface<std::tuple<GateCase, std::uint8_t>> {};

// Runs one handler in one state and expects an effect exactly when that state is in the row's
// acting list. Clicked_Restart, for instance, must set switchToWave from 5 to 1 in GAME_PAUSE and
// GAME_OVER, and leave it at 5 in the other four states.
TEST_P(HandlerGateTest, WorksOnlyInItsStates) {
  const auto& [gate, state] = GetParam();
  BeginPlay();
  gate.prepare(*this);
  // The state is written directly, after prepare, so only the handler's own gate is tested and not
  // the screens that normally lead to that state.
  SV::currentGameState = state;
  ASSERT_TRUE(Call(gate.handler));
  const bool shouldAct =
      std::find(gate.acting.begin(), gate.acting.end(), state) != gate.acting.end();
  // The cast is needed because a std::uint8_t would be streamed as a character, not as a number.
  EXPECT_EQ(gate.acted(*this), shouldAct) << gate.handler << " in state " << int(state);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerGateTest,
                         ::testing::Combine(::testing::ValuesIn(GateCases()),
                                            ::testing::ValuesIn(kStates)),
                         [](const auto& info) {
                           // Test names must be unique within a suite and free of special
                           // characters. Handler name plus state number gives both, as long as no
                           // handler appears twice in the table.
                           return std::string(std::get<0>(info.param).handler) + "_state" +
                                  std::to_string(std::get<1>(info.param));
                         });

// --- Driving buttons ---------------------------------------------------------------------

TEST_F(GUIControllerTest, DrivingButtonsWriteTheirFlags) {
  // Scheme 2 is the one that shows HandBrake_Mid, which is among the buttons pressed below.
  BeginPlay(2);
  struct Step {
    const char* button;
    bool press;
    // Points at the SV flag itself, so the same loop body can check that pressing sets it and
    // releasing clears it.
    bool* flag;
  };
  for (const Step& step : {Step{"GamePlay/Accelerator", true, &SV::isAccPressed},
                           Step{"GamePlay/Brake", true, &SV::isBrakePressed},
                           Step{"GamePlay/HandBrake_Mid", true, &SV::isHBPressed}}) {
    auto* button = At(step.button)->GetComponent<engine::UIButton>();
    ASSERT_TRUE(button->Press());
    EXPECT_TRUE(*step.flag) << step.button;
    ASSERT_TRUE(button->Release());
    EXPECT_FALSE(*step.flag) << step.button;
  }
}

// isPressed stands for either steering side being held, so a release may clear it only when the
// other side is up as well. Both orders are tried: right released while left is held, then left
// released while right is held. A handler that simply cleared the flag on release would stop the
// steering under a finger still pressing.
TEST_F(GUIControllerTest, ReleasingOneSteeringButtonWhileTheOtherIsHeldKeepsIsPressed) {
  BeginPlay(2);
  auto* left = At("GamePlay/LeftRightPanel/Left")->GetComponent<engine::UIButton>();
  auto* right = At("GamePlay/LeftRightPanel/Right")->GetComponent<engine::UIButton>();
  left->Press();
  right->Press();
  right->Release();
  EXPECT_TRUE(SV::isLeftPressed);
  EXPECT_FALSE(SV::isRightPressed);
  EXPECT_TRUE(SV::isPressed);
  left->Release();
  EXPECT_FALSE(SV::isPressed);
  right->Press();
  left->Press();
  left->Release();
  EXPECT_TRUE(SV::isPressed);
}

// Mixes a letter key with an arrow key to show that both sets feed the same flags. As with the
// on-screen buttons, letting go of right while a is held must keep isPressed and isLeftPressed up.
TEST_F(GUIControllerTest, KeysDriveThroughTheSameFlags) {
  BeginPlay();
  Key("up", true);
  EXPECT_TRUE(SV::isAccPressed);
  Key("space", true);
  EXPECT_TRUE(SV::isHBPressed);
  Key("a", true);
  Key("right", true);
  EXPECT_TRUE(SV::isLeftPressed && SV::isRightPressed && SV::isPressed);
  Key("right", false);
  EXPECT_TRUE(SV::isLeftPressed);
  EXPECT_FALSE(SV::isRightPressed);
  EXPECT_TRUE(SV::isPressed);
  Key("a", false);
  Key("up", false);
  Key("space", false);
  EXPECT_FALSE(SV::isPressed || SV::isLeftPressed || SV::isAccPressed || SV::isHBPressed);
}

// The flags are shared by keyboard and screen, so the key handling may clear one only when a key
// actually goes up. Copying the state of each key into its flag every frame would release the
// brake here after a single frame.
TEST_F(GUIControllerTest, AnIdleKeyboardDoesNotLetGoOfAHeldOnScreenButton) {
  BeginPlay();
  Call("onPress_Brake");
  world.Frame(0.02f);
  EXPECT_TRUE(SV::isBrakePressed);
}

TEST_F(GUIControllerTest, HeldButtonsAreDrawnLarger) {
  BeginPlay(2);
  Call("onPress_Acc");
  Call("onPress_HB");
  // Scales are checked after a frame has run, since the drawing size follows the flags there; a
  // length of 0 adds no time.
  world.Frame(0);
  EXPECT_FLOAT_EQ(ScaleOf("GamePlay/Accelerator"), 1.1f);
  EXPECT_FLOAT_EQ(ScaleOf("GamePlay/Brake"), 1.0f);
  // One hand brake flag drives the size of both hand brake buttons, including the one that scheme
  // 2 keeps hidden.
  EXPECT_FLOAT_EQ(ScaleOf("GamePlay/HandBrake"), 1.1f);
  EXPECT_FLOAT_EQ(ScaleOf("GamePlay/HandBrake_Mid"), 1.1f);
  Call("onRelease_HB");
  world.Frame(0);
  EXPECT_FLOAT_EQ(ScaleOf("GamePlay/HandBrake_Mid"), 1.0f);
}

// --- Pause and resume ----------------------------------------------------------------------

TEST_F(GUIControllerTest, PauseThenResumeRestoresTheTaxisExactVelocity) {
  BeginPlay();
  const Vector3 velocity{3.25f, -0.5f, 12.125f};
  const Vector3 spin{0.1f, -0.7f, 0.3f};
  car->SetVelocity(velocity);
  car->SetAngularVelocity(spin);
  SV::isAccPressed = SV::isBrakePressed = SV::isHBPressed = true;
  Call("Clicked_Pause");
  EXPECT_EQ(SV::currentGameState, SV::GAME_PAUSE);
  EXPECT_TRUE(Shown("GamePause"));
  EXPECT_FALSE(Shown("GamePlay"));
  EXPECT_EQ(car->velocity(), Vector3::zero());
  EXPECT_EQ(car->angularVelocity(), Vector3::zero());
  // Driving flags are dropped on pause, so a pedal held at that moment does not keep pushing after
  // the resume.
  EXPECT_FALSE(SV::isAccPressed || SV::isBrakePressed || SV::isHBPressed);
  // Half a second of paused frames, during which nothing may disturb the stored values.
  for (int frame = 0; frame < 5; ++frame) world.Frame(0.1f);
  Call("Clicked_Resume");
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_EQ(car->velocity(), velocity);
  EXPECT_EQ(car->angularVelocity(), spin);
  EXPECT_EQ(gui->storedVelocity, Vector3::zero());
  EXPECT_EQ(gui->storedAngVelocity, Vector3::zero());
  EXPECT_TRUE(Shown("GamePlay"));
  EXPECT_FALSE(Shown("GamePause"));
}

// Changing scheme during a pause takes effect at once: the pause screen's marks, the steering
// panel and the stored preference all follow. The crossed numbering applies here too, so tilt,
// scheme 1, lights the mark under control_2.
TEST_F(GUIControllerTest, TiltChosenShowsOnThePauseScreensMarks) {
  BeginPlay(2);
  Call("Clicked_Pause");
  Call("Clicked_Tilt");
  EXPECT_EQ(ScaleOf("GamePause/Background_Pause/control_1/isSelected"), 0);
  EXPECT_EQ(ScaleOf("GamePause/Background_Pause/control_2/isSelected"), 1);
  // GamePlay is itself hidden while paused, so the panel is already set up before the round
  // resumes.
  EXPECT_FALSE(Shown("GamePlay/LeftRightPanel"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currentControl"), 1);
}

// The same key pauses and resumes, which means it must act once per press. The release between the
// two presses makes the second one count as new.
TEST_F(GUIControllerTest, BackKeyAndPauseKeyPauseAndResume) {
  BeginPlay();
  for (const char* key : {"escape", "p"}) {
    Key(key, true);
    EXPECT_EQ(SV::currentGameState, SV::GAME_PAUSE) << key;
    Key(key, false);
    Key(key, true);
    EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY) << key;
    Key(key, false);
  }
}

// The return key takes its meaning from the open screen. Six presses lead from page 1 to page 7,
// the seventh closes the tutorial, and one more confirms the control options and starts play.
TEST_F(GUIControllerTest, KeysCloseTheTutorialAndTheControlOptions) {
  Begin(true, 1);
  for (int page = 1; page < 7; ++page) {
    Key("return", true);
    Key("return", false);
  }
  EXPECT_EQ(gui->currentTutorialScreen, 7);
  Key("return", true);
  Key("return", false);
  EXPECT_TRUE(Shown("menu_ControlOption/Control_Option"));
  Key("2", true);
  EXPECT_EQ(SV::currentControl, 2);
  Key("return", true);
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
}

// --- Restart, next and main menu ---------------------------------------------------------

void DirtyTheRound() {
  SV::carGear = 3;
  SV::currentTime = 77;
  SV::isCarHasCust = true;
  SV::whatIsCarDoing = SV::GOING_TO_LEAVE_CUST;
  SV::currentStartPoint_Group = 4;
  SV::isAccPressed = SV::isBrakePressed = SV::isHBPressed = true;
  SV::showScorePrompt = SV::showTimerPrompt = SV::showMoneyPrompt = true;
  SV::scorePromptValue = SV::timerPromptValue = SV::moneyPromptValue = 9;
  SV::currentCustomerCount = 2;
  SV::carSpeed = 40;
  SV::currentRound_TimeLimit = 12;
  SV::totalCrash = 7;
}

// States what Restart and Next must clear and also what they must leave alone. Apart from
// currentWave, which the calling test sets, the starting values come from DirtyTheRound, so the
// two functions have to be changed together.
void ExpectRoundReset() {
  EXPECT_EQ(SV::carGear, 0);
  EXPECT_EQ(SV::currentTime, 0);
  EXPECT_FALSE(SV::isCarHasCust);
  EXPECT_EQ(SV::whatIsCarDoing, SV::NOTHING);
  EXPECT_EQ(SV::currentStartPoint_Group, 0);
  EXPECT_FALSE(SV::isAccPressed || SV::isBrakePressed || SV::isHBPressed);
  EXPECT_FALSE(SV::showScorePrompt || SV::showTimerPrompt || SV::showMoneyPrompt);
  // Adding the three values is enough here: a single one left at 9 makes the sum differ from 0.
  EXPECT_EQ(SV::scorePromptValue + SV::timerPromptValue + SV::moneyPromptValue, 0);
  EXPECT_EQ(SV::currentWave, 0);
  EXPECT_EQ(SV::currentCustomerCount, 0);
  EXPECT_EQ(SV::carSpeed, 40);                // left for the next load
  EXPECT_EQ(SV::currentRound_TimeLimit, 12);  // the next wave sets it
  // Reading the preference rather than SV shows that the statistics were saved before the scene
  // goes away.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("totalCrash"), 7);
}

struct ReloadCase {
  const char* name;
  bool won;
  const char* handler;
  // Expected switchToWave after the handler: the wave the reloaded scene is to start with.
  int waveAfter;
};

class ReloadTest : public GameUIFixture, public ::testing::WithParamInterface<ReloadCase> {};

// Restart returns to wave 1 whatever the result was, while Next leaves switchToWave as it stands.
// After a loss in wave 5 that is still 5, so the wave is repeated; after a win it has already
// moved to 6. Next must therefore not add one itself, or a win would skip a wave.
TEST_P(ReloadTest, ResetsTheRoundAndReloadsTheGameSceneAfterOneSecond) {
  BeginPlay();
  // Wave 5 ends as the round controller ends it: a win moves switchToWave on.
  SV::currentWave = SV::switchToWave = 5;
  if (GetParam().won) SV::switchToWave = 6;
  SV::gameWin = GetParam().won;
  SV::currentGameState = SV::GAME_OVER;
  Call("SetGameOver");
  DirtyTheRound();
  car->SetVelocity({1, 2, 3});
  Call(GetParam().handler);
  EXPECT_EQ(SV::switchToWave, GetParam().waveAfter);
  ExpectRoundReset();
  EXPECT_EQ(car->velocity(), Vector3::zero());
  EXPECT_FALSE(Shown("GameOver") || Shown("GameComp") || Shown("GamePause"));
  EXPECT_EQ(SV::currentGameState, SV::GAME_OVER);  // until the reload
  // Half of the one-second delay has passed, so the load must still be pending.
  world.Frame(0.5f);
  EXPECT_TRUE(world.sceneLoadPending());
}

INSTANTIATE_TEST_SUITE_P(
    Waves, ReloadTest,
    ::testing::Values(ReloadCase{"RestartAfterLosingWave5StartsWave1", false, "Clicked_Restart", 1},
                      ReloadCase{"RestartAfterWinningWave5StartsWave1", true, "Clicked_Restart", 1},
                      ReloadCase{"NextAfterLosingWave5StartsWave5", false, "Clicked_Next", 5},
                      ReloadCase{"NextAfterWinningWave5StartsWave6", true, "Clicked_Next", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving for the main menu resets a different set of fields than Restart and Next do, so
// ExpectRoundReset cannot be used. Here carSpeed goes to 0 and the time limit to 500, whereas a
// reload leaves both alone.
TEST_F(GUIControllerTest, MainMenuLeavesTheSceneWithItsOwnResets) {
  BeginPlay();
  SV::currentWave = SV::switchToWave = 5;
  Call("Clicked_Pause");
  DirtyTheRound();
  Call("Clicked_MainMenu");
  EXPECT_EQ(SV::currentGameState, SV::NOT_IN_SCENE);
  EXPECT_FALSE(Shown("GamePause"));
  EXPECT_EQ(SV::currentTime, 0);
  EXPECT_FALSE(SV::isCarHasCust);
  EXPECT_EQ(SV::whatIsCarDoing, SV::NOTHING);
  EXPECT_FALSE(SV::showScorePrompt || SV::showTimerPrompt || SV::showMoneyPrompt);
  EXPECT_EQ(SV::currentWave, 0);
  EXPECT_EQ(SV::carSpeed, 0);
  EXPECT_EQ(SV::currentRound_TimeLimit, 500);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("totalCrash"), 7);
  // Left as they were: the main menu resets them when it starts.
  EXPECT_EQ(SV::switchToWave, 5);
  EXPECT_EQ(SV::carGear, 3);
  EXPECT_EQ(SV::currentStartPoint_Group, 4);
  // Still true only because DirtyTheRound ran after the pause, which would have cleared it.
  EXPECT_TRUE(SV::isAccPressed);
  EXPECT_EQ(SV::currentCustomerCount, 2);
  EXPECT_TRUE(world.sceneLoadPending());
}

// --- Control options and fares -----------------------------------------------------------

TEST_F(GUIControllerTest, ChoosingButtonsOnTheControlOptionsIsStoredAndSetsTheHandBrake) {
  Begin(false, 1, 1);
  Call("Clicked_JoyStick");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("currentControl"), 2);
  EXPECT_EQ(ScaleOf("menu_ControlOption/Control_Option/control_2/isSelected"), 0);
  EXPECT_EQ(ScaleOf("menu_ControlOption/Control_Option/control_1/isSelected"), 1);
  // The steering panel is prepared while the control options are still open, before GamePlay comes
  // up.
  EXPECT_TRUE(Shown("GamePlay/LeftRightPanel"));
  Call("Clicked_OkControl");
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_FALSE(Shown("menu_ControlOption/Control_Option"));
  EXPECT_TRUE(Shown("GamePlay/HandBrake_Mid"));
  EXPECT_FALSE(Shown("GamePlay/HandBrake"));
}

// A round that starts without the control options (don't-show-again ticked) still shows the
// panels of the stored scheme, straight away or after the tutorial.
class RoundStartPanels : public GameUIFixture,
                         public testing::WithParamInterface<std::tuple<bool, int>> {};

// Covers both ways into play with both schemes, four cases in all. Here the panels must come from
// the stored scheme alone, because no handler that chooses a scheme is called.
TEST_P(RoundStartPanels, FitTheStoredScheme) {
  const auto [tutorialFirst, control] = GetParam();
  Begin(tutorialFirst, 0, control);
  if (tutorialFirst) Call("Clicked_Tutorial_Done");
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_EQ(Shown("GamePlay/LeftRightPanel"), control == 2);
  EXPECT_EQ(Shown("GamePlay/HandBrake_Mid"), control == 2);
  EXPECT_EQ(Shown("GamePlay/HandBrake"), control != 2);
}

INSTANTIATE_TEST_SUITE_P(TutorialAndScheme, RoundStartPanels,
                         testing::Combine(testing::Bool(), testing::Values(1, 2)));

// The tick is the inverse of the flag: isControl_Show 0 means the screen is skipped and the tick
// has scale 1. Two clicks must bring both back to where they began.
TEST_F(GUIControllerTest, DontShowAgainTogglesTheStoredFlagAndTheTick) {
  Begin(false, 1);
  const std::string tick = "menu_ControlOption/Control_Option/Button_DontShowAgain/tickMark";
  Call("Clicked_DontShow");
  EXPECT_EQ(SV::isControl_Show, 0);
  // The default of -1 separates a stored 0 from a key that was never written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isControl_Show", -1), 0);
  EXPECT_EQ(ScaleOf(tick), 1);
  Call("Clicked_DontShow");
  EXPECT_EQ(SV::isControl_Show, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isControl_Show", -1), 1);
  EXPECT_EQ(ScaleOf(tick), 0);
}

struct FareCase {
  int number, cat, dollars;
  const char* message;
};

class FareButtonTest : public GameUIFixture, public ::testing::WithParamInterface<FareCase> {};

// Each fare button sets category, payment, mark and message together. For number 3 that means
// category 3, 14 dollars, scale 1 on fare_3 and 0 on the other eight marks, so an earlier
// selection cannot stay marked.
TEST_P(FareButtonTest, SetsTheFareMarksItAndSaysWhatItPays) {
  Begin(false, 1);
  world.Frame(0);  // the message line finds its sprite on its first frame
  Call("Clicked_Fare_" + std::to_string(GetParam().number));
  EXPECT_EQ(SV::currentCat, GetParam().cat);
  EXPECT_EQ(SV::currentCustomerFare, GetParam().dollars);
  EXPECT_EQ(gui->currentSelectedFare, GetParam().number);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(ScaleOf("menu_ControlOption/FareOption/fare_" + std::to_string(i) + "/isSelected"),
              i == GetParam().number ? 1 : 0);
  }
  EXPECT_EQ(Text(At("MessageCentre/Sprite_LowerMessage/message")), GetParam().message);
}

// The messages are compared character by character, so the trailing space in the texts of fares 2
// and 3 is part of what is expected.
INSTANTIATE_TEST_SUITE_P(
    Fares, FareButtonTest,
    ::testing::Values(
        FareCase{1, 1, 5, "You Will Get 5$ for each delivery. You will Get 60 Seconds."},
        FareCase{2, 2, 10, "You Will Get 10$ for each delivery. You will Get 90 Seconds. "},
        FareCase{3, 3, 14, "You Will Get 14$ for each delivery. You will Get 120 Seconds. "},
        FareCase{4, 4, 22, "You Will Get 22$ for each delivery. You will Get 150 Seconds."},
        FareCase{5, 5, 29, "You Will Get 29$ for each delivery. You will Get 160 Seconds."},
        FareCase{6, 6, 34, "You Will Get 34$ for each delivery. You will Get 170 Seconds."},
        FareCase{7, 7, 39, "You Will Get 39$ for each delivery. You will Get 180 Seconds."},
        FareCase{8, 8, 44, "You Will Get 44$ for each delivery. You will Get 190 Seconds."},
        FareCase{9, 9, 50, "You Will Get 50$ for each delivery. You will Get 200 Seconds."}));

// --- Bonus button and statistics line ----------------------------------------------------

TEST_F(GUIControllerTest, BonusButtonShowsEvery180SecondsOfPlay) {
  BeginPlay();
  auto* bonus = At("GamePlay/BonusButton")->GetComponent<engine::UIButton>();
  SV::currentMoney = 100;
  SV::currentTime = 179.9f;
  world.Frame(0);
  EXPECT_FALSE(Shown("GamePlay/BonusButton"));
  SV::currentTime = 180;
  world.Frame(0);
  ASSERT_TRUE(Shown("GamePlay/BonusButton"));
  ASSERT_TRUE(bonus->Click());
  EXPECT_EQ(SV::currentMoney, 110);
  EXPECT_TRUE(SV::showMoneyPrompt);
  EXPECT_EQ(SV::moneyPromptValue, 10);
  EXPECT_FALSE(Shown("GamePlay/BonusButton"));
  EXPECT_FLOAT_EQ(gui->bonusTime, 360);
  SV::currentTime = 359.9f;
  world.Frame(0);
  EXPECT_FALSE(Shown("GamePlay/BonusButton"));
  SV::currentTime = 360;
  world.Frame(0);
  EXPECT_TRUE(Shown("GamePlay/BonusButton"));
}

// At 200 seconds the bonus is already due, yet it must neither appear nor pay out during a pause.
// It is not lost either: the first frame after the resume shows it.
TEST_F(GUIControllerTest, BonusButtonWaitsWhilePausedAndKeepsAPendingMoneyPopUp) {
  BeginPlay();
  Call("Clicked_Pause");
  SV::currentTime = 200;
  world.Frame(0);
  EXPECT_FALSE(Shown("GamePlay/BonusButton"));
  SV::currentMoney = 100;
  Call("Clicked_BonusButton");
  EXPECT_EQ(SV::currentMoney, 100);
  Call("Clicked_Resume");
  world.Frame(0);
  EXPECT_TRUE(Shown("GamePlay/BonusButton"));
  SV::showMoneyPrompt = true;
  SV::moneyPromptValue = 25;
  Call("Clicked_BonusButton");
  EXPECT_EQ(SV::currentMoney, 110);
  // The bonus is still paid, 100 to 110, but a money pop-up that is waiting keeps its own amount
  // of 25 instead of being overwritten with 10.
  EXPECT_EQ(SV::moneyPromptValue, 25);
}

// Three statistics take turns, so the fourth tick at 40 seconds has to wrap round to the distance.
TEST_F(GUIControllerTest, StatisticsLineShowsTheNextStatisticEvery10SecondsAndSaves) {
  BeginPlay();
  SV::totalDistance = 1234;
  SV::totalCrash = 5;
  SV::totalDelivery = 8;
  const std::vector<std::pair<std::string, std::string>> expected = {{"Total Distance", "1234"},
                                                                     {"Total Crash", "5"},
                                                                     {"Total Delivery", "8"},
                                                                     {"Total Distance", "1234"}};
  world.Frame(0);
  EXPECT_EQ(Text(At("GamePlay/Stat/data")), "0");  // nothing before 10 s of play
  for (size_t tick = 0; tick < expected.size(); ++tick) {
    SV::currentTime = 10.0f * static_cast<float>(tick + 1);
    // Deletes the stored value before each tick, so finding 1234 afterwards proves that this tick
    // saved it and not an earlier one.
    engine::PlayerPrefs::DeleteKey("totalDistance");
    world.Frame(0);
    EXPECT_EQ(Text(At("GamePlay/Stat/header")), expected[tick].first);
    EXPECT_EQ(Text(At("GamePlay/Stat/data")), expected[tick].second);
    EXPECT_TRUE(At("GamePlay/Stat")->GetComponent<engine::UIAnimation>()->IsPlaying("ShowStat"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("totalDistance"), 1234);
    // The next change is due 10 seconds after the current one: the tick at 10 sets 20, the tick at
    // 20 sets 30.
    EXPECT_FLOAT_EQ(gui->showStatTime, SV::currentTime + 10);
  }
}

// --- Game over ---------------------------------------------------------------------------

TEST_F(GUIControllerTest, GameOverShowsTheWonOrLostScreenWithTheScore) {
  BeginPlay();
  engine::Settings online;
  online.Set("device.reachability", "lan");
  engine::Device::SetCurrent(std::make_unique<engine::DesktopDevice>("", online));
  // No network is set up here, so the interstitial chain ends as it starts.
  int interstitialsAskedFor = 0;
  // Registered under this test as its key, the same key that Remove uses below. The lambda refers
  // to a local counter, so it must be removed before the test returns, or a later event would
  // write to a variable that no longer exists.
  taxi::AdEngine::OnInterAdLoaded.Add(this, [&] { ++interstitialsAskedFor; });
  SV::currentScore = 420;
  car->SetVelocity({5, 0, 5});
  car->SetAngularVelocity({0, 1, 0});
  SV::currentGameState = SV::GAME_OVER;
  Call("SetGameOver");
  EXPECT_FALSE(Shown("GamePlay"));
  EXPECT_TRUE(Shown("GameOver"));
  EXPECT_FALSE(Shown("GameComp"));
  EXPECT_EQ(Text(At("GameOver/Background/2D Sprite/score")), "420");
  EXPECT_EQ(car->velocity(), Vector3::zero());
  EXPECT_EQ(car->angularVelocity(), Vector3::zero());
  EXPECT_EQ(interstitialsAskedFor, 1);
  taxi::AdEngine::OnInterAdLoaded.Remove(this);
  engine::Device::SetCurrent(nullptr);

  // Same call with a win: only gameWin and the score differ, which is enough to choose GameComp
  // over GameOver.
  SV::gameWin = true;
  SV::currentScore = 500;
  Call("SetGameOver");
  EXPECT_TRUE(Shown("GameComp"));
  EXPECT_EQ(Text(At("GameComp/Background/2D Sprite/score")), "500");
}

// rate_count counts game overs and starts again at 0 when the prompt opens. The third call opens
// it and stores rate_check as false, the sixth opens it again, and once rate_check is true three
// more calls leave the log count at 2.
TEST_F(GUIControllerTest, RatePromptOpensOnEveryThirdGameOverUntilRated) {
  BeginPlay();
  engine::LogCapture log;
  for (int i = 0; i < 2; ++i) Call("SetGameOver");
  EXPECT_EQ(log.Count("rate prompt requested"), 0);
  // Before the first prompt the key does not exist at all, which is different from a stored false.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("rate_check"));
  Call("SetGameOver");
  EXPECT_EQ(log.Count("rate prompt requested"), 1);
  EXPECT_EQ(gui->rate_count, 0);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("rate_check"));
  EXPECT_FALSE(taxi::PreferenceArrays::GetBool("rate_check"));
  for (int i = 0; i < 3; ++i) Call("SetGameOver");
  EXPECT_EQ(log.Count("rate prompt requested"), 2);
  taxi::PreferenceArrays::SetBool("rate_check", true);  // rated
  for (int i = 0; i < 3; ++i) Call("SetGameOver");
  EXPECT_EQ(log.Count("rate prompt requested"), 2);
  EXPECT_EQ(gui->rate_count, 0);
}

struct LeaderboardCase {
  const char* name;
  int highScore, currentScore;
  bool signedIn;
  int submitted;  // best score on "Best Score"; 0 for none
};

class LeaderboardTest : public GameUIFixture,
                        public ::testing::WithParamInterface<LeaderboardCase> {};

// A score is handed over only if the player is signed in, the high score is not 0 and it is not
// below the score of this round. With 70 against 80 nothing is submitted, nor with 0 against 0.
TEST_P(LeaderboardTest, HandsTheHighScoreOverOnlyWhenSignedIn) {
  // The host is replaced before the round begins, so the controller meets the chosen sign-in state
  // from its first frame.
  host = engine::InstallDesktopHost(GetParam().signedIn);
  BeginPlay();
  SV::highScore = GetParam().highScore;
  SV::currentScore = GetParam().currentScore;
  Call("SetGameOver");
  auto best = host->bestScores();
  // Looks the name up with count first, so a missing entry reads as 0, the value that stands for
  // no submission.
  EXPECT_EQ(best.count("Best Score") ? best["Best Score"] : 0, GetParam().submitted);
  if (GetParam().submitted) {
    EXPECT_EQ(gui->score, GetParam().highScore);
  }
}

INSTANTIATE_TEST_SUITE_P(Scores, LeaderboardTest,
                         ::testing::Values(LeaderboardCase{"SignedIn", 80, 80, true, 80},
                                           LeaderboardCase{"SignedOut", 80, 80, false, 0},
                                           LeaderboardCase{"HighScoreBelowScore", 70, 80, true, 0},
                                           LeaderboardCase{"NoHighScore", 0, 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Platform services that fail must not hold up the end of a round: the state and the lost screen
// are as usual, and the failure appears only in the log and in is_login staying false.
TEST_F(GUIControllerTest, AFailingHostLeavesTheRoundOver) {
  BeginPlay();
  host->SetFailing(true);
  engine::LogCapture log;
  SV::highScore = SV::currentScore = 90;
  SV::currentGameState = SV::GAME_OVER;
  // Three calls, so that the third also reaches the rate prompt while the host is failing.
  for (int i = 0; i < 3; ++i) Call("SetGameOver");
  EXPECT_EQ(SV::currentGameState, SV::GAME_OVER);
  EXPECT_TRUE(Shown("GameOver"));
  EXPECT_EQ(log.Count("rate prompt requested"), 1);
  EXPECT_FALSE(gui->is_login);
  EXPECT_TRUE(log.Contains("leaderboard"));
}

// A speed of 75 must fill both bars by half, the ratio 75 / 150, and the two sides must match.
TEST_F(GUIControllerTest, SpeedoMeterBarsShowTheSpeedOfTheTopScale) {
  BeginPlay();
  SV::carSpeed = 75;
  Call("UpdateSpeedoMeter");
  EXPECT_FLOAT_EQ(gui->speed_leftBar->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(gui->speed_rightBar->fillAmount(), 0.5f);
}

}  // namespace
