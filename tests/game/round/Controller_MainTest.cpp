/*
 * Checks how the round controller runs a taxi round: entering the scene, counting the timer down,
 * deciding a win or a loss, and filling the HUD and its pop-ups. MainTest builds a small scene
 * around the controller; the tests then write the shared SV values, call Update or a single update
 * method, and read labels, sprites, animations and SV back. Creating a controller writes SV too,
 * so a test's own values have to be set after SetUp. The text helpers are static and are tested
 * without a scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/LogCapture.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdEngine.h"
#include "game/round/Controller_Main.h"
#include "game/round/Controller_Message.h"
#include "game/round/Controller_PickDrop.h"
#include "tests/game/round/RoundFixture.h"

using taxi::Controller_Main;

namespace {

// Stands in for the screen controller on "UI Root": counts the game overs it is told of.
class GameOverCounter : public engine::Behaviour {
  TAXI_COMPONENT(GameOverCounter)

 public:
  int calls = 0;
  void Reflect(engine::Reflector& r) override {
    // The handler is found by its name, so this string must match the message the controller
    // sends, or calls would stay 0.
    r.Handler("SetGameOver", [this] { ++calls; });
  }
};

engine::UIAnimationClip Clip(const std::string& name) {
  engine::UIAnimationClip clip;
  clip.name = name;
  // Alpha falls from 1 at 0 s to 0 at 1 s. The length matters: the clip is still running when a
  // test asks about it right after it was started.
  clip.tracks.push_back({"", engine::AnimatedProperty::Alpha, {{0, {1, 0, 0}}, {1, {0, 0, 0}}}});
  return clip;
}

// The game scene's round objects, with a HUD under "UI Root" as the scene lays it out.
class MainTest : public RoundFixture {
 protected:
  // The order matters: scene objects, then the controller, then one frame, and the SV values last.
  // Creating the controller sets currentGameState to NONE, so a GAME_PLAY assigned earlier would
  // be lost and the round's rules would not run.
  void SetUp() override {
    MakePath("Controller_StaticValues")->AddComponent<engine::AudioSource>();
    adManager = MakePath("AdManager")->AddComponent<taxi::AdEngine>();
    adManager->is_banner = true;  // the menu's banner
    engine::GameObject* uiRoot = MakePath("UI Root");
    gameOver = uiRoot->AddComponent<GameOverCounter>();
    timer = Label("UI Root/GamePlay/Timer/Label");
    money = Label("UI Root/GamePlay/Money/Label");
    score = Label("UI Root/GamePlay/Score/Label");
    meter = MakePath("UI Root/GamePlay/SpeedoMeter/meter/text")->AddComponent<engine::UISprite>();
    speed = Label("UI Root/GamePlay/SpeedoMeter/meter_2/text");
    gear = Label("UI Root/GamePlay/SpeedoMeter/meter_3/text");
    engine::GameObject* line = MakePath("UI Root/MessageCentre/Sprite_LowerMessage");
    line->AddComponent<engine::UIAnimation>()->clips.push_back(Clip("showLowerMessage"));
    message = Label("UI Root/MessageCentre/Sprite_LowerMessage/message");
    MakePath("Controller_Message")->AddComponent<taxi::Controller_Message>();

    engine::GameObject* pickDropObject = MakePath("Controller_PickDrop");
    pickDrop = pickDropObject->AddComponent<taxi::Controller_PickDrop>();
    // This is the one pick point the fixture registers, so a test that starts a wave can tell by
    // name which point becomes active.
    pickDrop->shortRangePickPoints.push_back(&MakePath("Pick_5")->transform());

    engine::GameObject* object = world.CreateObject("Controller_Main");
    // The controller's public fields are filled while the batch is open, so they are in place
    // before EndBatch and the first frame let it start working.
    world.BeginBatch();
    main = object->AddComponent<Controller_Main>();
    main->UIRoot = uiRoot;
    main->scorePrompt = Prompt("UI Root/GamePlay/ScorePrompt", "scorePromptAnim");
    main->timerPrompt = Prompt("UI Root/GamePlay/TimerPrompt", "timerPromptAnim");
    main->moneyPrompt = Prompt("UI Root/GamePlay/MoneyPrompt", "moneyPromptAnim");
    world.EndBatch({object});
    world.Frame(0);  // the first frame's Starts

    engine::Time::deltaTime = 0.02f;
    SV::currentGameState = SV::GAME_PLAY;
    // Equal wave numbers keep Update from starting a wave, whereas 0 against 1 would start one.
    // The totals of 2 keep the wave unfinished, and 300 s is far from both the blinking below 60
    // and the end of the timer.
    SV::currentWave = SV::switchToWave = 3;  // a wave in progress
    SV::totalPickAvailable = SV::totalDropAvailable = 2;
    SV::currentRound_TimeLimit = 300;
  }

  engine::UILabel* Label(const std::string& path) {
    return MakePath(path)->AddComponent<engine::UILabel>();
  }
  // Builds a pop-up as the controller expects it: the animation on the object itself and the text
  // on a child named Label. The clip name must be the one the controller plays, because Playing
  // asks for it by name.
  engine::GameObject* Prompt(const std::string& path, const std::string& animation) {
    engine::GameObject* prompt = MakePath(path);
    prompt->AddComponent<engine::UIAnimation>()->clips.push_back(Clip(animation));
    Label(path + "/Label");
    return prompt;
  }
  // The object must carry a UIAnimation, as those made by Prompt do, since the component is used
  // without a null check.
  bool Playing(engine::GameObject* object, const char* animation) {
    return object->GetComponent<engine::UIAnimation>()->IsPlaying(animation);
  }

  engine::LogCapture log;  // before the objects, so it hears their creation
  GameOverCounter* gameOver = nullptr;
  engine::UILabel* timer = nullptr;
  engine::UILabel* money = nullptr;
  engine::UILabel* score = nullptr;
  engine::UISprite* meter = nullptr;
  engine::UILabel* speed = nullptr;
  engine::UILabel* gear = nullptr;
  engine::UILabel* message = nullptr;
  taxi::Controller_PickDrop* pickDrop = nullptr;
  Controller_Main* main = nullptr;
  taxi::AdEngine* adManager = nullptr;
};

TEST_F(MainTest, CreationEntersTheGameSceneQuietly) {
  EXPECT_FALSE(adManager->is_banner);
  EXPECT_EQ(SV::currentLoadedScene, SV::SCENE_GAME);
  EXPECT_FLOAT_EQ(
      world.Find("Controller_StaticValues")->GetComponent<engine::AudioSource>()->volume(), 0.05f);
  // SetUp gives the controller neither its labels nor its message controller, so these checks show
  // that it found them in the scene by itself.
  EXPECT_EQ(main->label_RoundTimer, timer);
  EXPECT_EQ(main->gearMeter, gear);
  EXPECT_NE(main->controllerMesg, nullptr);
}

TEST_F(MainTest, CreationSetsTheStateToNoneWhateverItWas) {
  SV::currentGameState = SV::GAME_OVER;
  // SetUp has already used up the first controller's creation, so a second one is added over a
  // finished round. No frame runs afterwards: the reset has to come from the creation itself.
  engine::GameObject* again = world.CreateObject("Controller_Main 2");
  again->AddComponent<Controller_Main>();
  EXPECT_EQ(SV::currentGameState, SV::NONE);
}

struct TimerCase {
  float secondsLeft;
  const char* shown;
};

class TimerLabelTest : public MainTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerLabelTest, ShowsWholeSecondsTruncatedTowardZero) {
  // With no time passing, UpdateRoundTime shows exactly the value given. Truncation differs from
  // rounding down only below zero: -2.5 gives "-2", not "-3".
  engine::Time::deltaTime = 0;
  SV::currentRound_TimeLimit = GetParam().secondsLeft;
  main->UpdateRoundTime();
  EXPECT_EQ(timer->text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Seconds, TimerLabelTest,
                         ::testing::Values(TimerCase{59.9f, "59"}, TimerCase{60.0f, "60"},
                                           TimerCase{0.5f, "0"}, TimerCase{-2.5f, "-2"}));

TEST_F(MainTest, TimerBlinksOneFrameEachSecondFrom59Down) {
  engine::Time::deltaTime = 0.25f;
  // The added 0.25 is taken off again by the first call, so frame 1 shows 59.9 and frame 10 shows
  // 57.65, all below 60. Blanks on frames 5 and 10 leave four visible frames, one full second,
  // between them.
  SV::currentRound_TimeLimit = 59.9f + 0.25f;
  std::string blanks;
  for (int frame = 1; frame <= 10; ++frame) {
    main->UpdateRoundTime();
    if (timer->text().empty()) blanks += std::to_string(frame) + " ";
  }
  EXPECT_EQ(blanks, "5 10 ");
}

TEST_F(MainTest, TimerAt60OrMoreIsSteadyAndRestartsTheBlink) {
  // A blink is nearly due: one more 0.25 s step would pass 1 s if it were counted. Twelve steps
  // only bring the timer from 65 to 62, so it stays in the steady range and blinkTime must be
  // cleared.
  main->blinkTime = 0.9f;
  engine::Time::deltaTime = 0.25f;
  SV::currentRound_TimeLimit = 65;
  for (int frame = 0; frame < 12; ++frame) {
    main->UpdateRoundTime();
    ASSERT_FALSE(timer->text().empty()) << "frame " << frame;
  }
  EXPECT_EQ(main->blinkTime, 0);
}

TEST_F(MainTest, EmptyTimerEndsTheRoundOnlyAfterTenSecondsOfPlay) {
  // One 0.02 s step takes the limit to -0.01, which still reads "0". At exactly 10 s of play the
  // round goes on; the time must be greater than 10 for the loss to count.
  SV::currentRound_TimeLimit = 0.01f;
  SV::currentTime = 10;
  main->Update();
  main->Update();
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_EQ(timer->text(), "0");
  EXPECT_EQ(gameOver->calls, 0);

  SV::currentTime = 10.01f;
  main->Update();
  EXPECT_EQ(SV::currentGameState, SV::GAME_OVER);
  EXPECT_EQ(gameOver->calls, 1);
  EXPECT_FALSE(SV::gameWin);
  EXPECT_EQ(SV::switchToWave, 3) << "a lost round replays its wave";
}

TEST_F(MainTest, ServedWaveWinsOnceAndMovesToTheNextWave) {
  SV::totalPickAvailable = SV::totalDropAvailable = 0;
  main->Update();
  // The totals are still zero here, so a second pass through the rules would move switchToWave on
  // to 5 and report the game over again.
  main->Update();
  EXPECT_EQ(SV::currentGameState, SV::GAME_OVER);
  EXPECT_TRUE(SV::gameWin);
  EXPECT_EQ(SV::switchToWave, 4);
  EXPECT_EQ(gameOver->calls, 1) << "an ended round runs no more rules";
}

TEST_F(MainTest, OnlyPickUpsServedIsNoWin) {
  SV::totalPickAvailable = 0;
  main->Update();
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
}

// The win and the loss are tested separately in the same Update, and each reports the game over.
// The win's result stands: gameWin is true and the wave goes from 3 to 4.
TEST_F(MainTest, WinAndRunOutTimerInOneFrameCallGameOverTwice) {
  SV::totalPickAvailable = SV::totalDropAvailable = 0;
  SV::currentRound_TimeLimit = 0.01f;
  SV::currentTime = 30;
  main->Update();
  EXPECT_EQ(gameOver->calls, 2);
  EXPECT_TRUE(SV::gameWin);
  EXPECT_EQ(SV::switchToWave, 4);
}

TEST_F(MainTest, FirstFrameOfPlayStartsTheWaveBeforeTestingTheTotals) {
  SV::currentWave = 0;
  SV::switchToWave = 1;
  // Zero totals look like a finished wave. If they were tested before the wave is started, the
  // round would be won on its first frame; starting it first raises the pick-up total to 1. One
  // 0.02 s step then leaves 199.98 s, shown as "199".
  SV::totalPickAvailable = SV::totalDropAvailable = 0;
  main->Update();
  EXPECT_EQ(SV::currentWave, 1);
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY);
  EXPECT_EQ(SV::totalPickAvailable, 1);
  EXPECT_TRUE(world.Find("Pick_5")->activeSelf());
  EXPECT_EQ(timer->text(), "199") << "wave 1 has 200 s";
}

TEST_F(MainTest, RulesWaitWhileNotPlaying) {
  for (std::uint8_t state : {SV::GAME_PAUSE, SV::GAME_IDLE, SV::GAME_OVER, SV::NONE}) {
    SV::currentGameState = state;
    // Both totals are set to a winning position, so only the state holds the rules back. The limit
    // staying at 300 shows that the timer stops as well.
    SV::totalPickAvailable = SV::totalDropAvailable = 0;
    main->Update();
    EXPECT_EQ(SV::currentGameState, state);
    EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 300);
  }
  EXPECT_EQ(gameOver->calls, 0);
}

TEST_F(MainTest, TaxiMeterShowsWhetherACustomerIsOnBoard) {
  // Only a count above zero means booked, so -1 reads like an empty taxi. The first entry names
  // std::pair so that the compiler can deduce the type of the others.
  for (auto [customers, sprite] : {std::pair{0, "for_hire"}, {1, "booked"}, {-1, "for_hire"}}) {
    SV::currentCustomerCount = customers;
    main->CheckIfHasCustomer();
    EXPECT_EQ(meter->spriteName(), sprite) << customers;
  }
}

TEST_F(MainTest, NewHighScoreIsKeptAndAnnouncedOncePerRun) {
  SV::highScore = 100;
  SV::currentScore = 150;
  main->UpdateScore();
  EXPECT_EQ(SV::highScore, 150);
  EXPECT_EQ(score->text(), "150");
  EXPECT_EQ(message->text(), Controller_Main::kHighScoreMessage);

  // Emptying the label makes a repeated announcement visible. The high score itself must still
  // follow the score, from 150 to 220.
  message->SetText("");
  SV::currentScore = 220;
  main->UpdateScore();
  EXPECT_EQ(SV::highScore, 220);
  EXPECT_EQ(message->text(), "") << "no second message";
}

TEST_F(MainTest, ScoreEqualToTheHighScoreShowsNoSecondMessage) {
  // The flag marks the high score as already announced in this run, so a tie at 80 must not bring
  // the message back.
  Controller_Main::showHighScorePrompt = true;
  SV::highScore = SV::currentScore = 80;
  main->UpdateScore();
  EXPECT_EQ(SV::highScore, 80);
  EXPECT_EQ(message->text(), "");
}

TEST_F(MainTest, ZeroScoreNeverBecomesTheHighScore) {
  // A score of 0 ties a high score of 0, yet it must leave the flag down, or the first real high
  // score would get no message.
  SV::highScore = SV::currentScore = 0;
  main->UpdateScore();
  EXPECT_FALSE(Controller_Main::showHighScorePrompt);
  EXPECT_EQ(message->text(), "");
}

TEST_F(MainTest, PendingPopUpsOfEveryKindShowInOneFrameInAnyState) {
  SV::currentGameState = SV::GAME_OVER;
  SV::showScorePrompt = SV::showTimerPrompt = SV::showMoneyPrompt = true;
  SV::scorePromptValue = 20;
  SV::timerPromptValue = 10;
  SV::moneyPromptValue = 12.5f;
  main->Update();
  EXPECT_EQ(
      world.Find("UI Root/GamePlay/ScorePrompt/Label")->GetComponent<engine::UILabel>()->text(),
      "GOT 20 BONUS");
  EXPECT_EQ(
      world.Find("UI Root/GamePlay/TimerPrompt/Label")->GetComponent<engine::UILabel>()->text(),
      "GOT 10 SECONDS");
  EXPECT_EQ(
      world.Find("UI Root/GamePlay/MoneyPrompt/Label")->GetComponent<engine::UILabel>()->text(),
      "GOT 12.5 $");
  EXPECT_TRUE(Playing(main->scorePrompt, "scorePromptAnim"));
  EXPECT_TRUE(Playing(main->timerPrompt, "timerPromptAnim"));
  EXPECT_TRUE(Playing(main->moneyPrompt, "moneyPromptAnim"));
  // Showing a pop-up uses up its request: flag and value are both cleared, so the next frame does
  // not start it again.
  EXPECT_FALSE(SV::showScorePrompt || SV::showTimerPrompt || SV::showMoneyPrompt);
  EXPECT_EQ(SV::scorePromptValue + SV::timerPromptValue + SV::moneyPromptValue, 0);
}

TEST_F(MainTest, NoPendingPopUpLeavesThePopUpsAlone) {
  main->Update();
  EXPECT_FALSE(Playing(main->moneyPrompt, "moneyPromptAnim"));
}

// Covers two formatting traps: 0.1f is not exactly 0.1 in binary but must read "0.1", and 100000
// must stay in plain digits instead of becoming "1e+05".
TEST(ControllerMainText, AmountsInTheirShortestDecimalForm) {
  EXPECT_EQ(Controller_Main::AmountText(10), "10");
  EXPECT_EQ(Controller_Main::AmountText(12.5f), "12.5");
  EXPECT_EQ(Controller_Main::AmountText(0.1f), "0.1");
  EXPECT_EQ(Controller_Main::AmountText(100000), "100000");
  EXPECT_EQ(Controller_Main::AmountText(0), "0");
}

// Gears outside -1 to 5 give a bare "0", which differs from the "0 Gear" of gear 0.
TEST(ControllerMainText, GearNames) {
  const std::pair<int, const char*> cases[] = {{-1, "R Gear"},  {0, "0 Gear"},   {1, "1st Gear"},
                                               {2, "2nd Gear"}, {3, "3rd Gear"}, {4, "4th Gear"},
                                               {5, "5th Gear"}, {6, "0"},        {-2, "0"}};
  for (auto [gear, text] : cases) EXPECT_EQ(Controller_Main::GearText(gear), text) << gear;
}

TEST_F(MainTest, HudShowsMoneySpeedAndGear) {
  SV::currentMoney = 1234;
  // The speed is cut, not rounded, so 99.9 shows 99. Gear 6 has no name and takes the fallback
  // text.
  SV::carSpeed = 99.9f;
  SV::carGear = 6;
  main->Update();
  EXPECT_EQ(money->text(), "1234");
  EXPECT_EQ(speed->text(), "99 mph");
  EXPECT_EQ(gear->text(), "0");
}

}  // namespace
