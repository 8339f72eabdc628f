/*
 * Checks how the shared game values are loaded from and saved to the preferences, how the play
 * clock, music and pop-ups behave, and that a committed frame outlives a killed process. The
 * fixture puts a store behind PlayerPrefs, and making a holder then either writes the first-start
 * values or reads the saved ones, with the isSound key telling the two apart. The values are
 * static and outlive a holder, so a test that wants to see them come from the store resets them
 * before making the next one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceCommitter.h"
#include "engine/services/PreferenceStore.h"
#include "game/state/Controller_StaticValues.h"

using engine::PlayerPrefs;
using taxi::Controller_StaticValues;
using SV = Controller_StaticValues;

namespace {

// The keys a first start must write. SetPrefs_All later saves only six of them.
const char* const kSavedKeys[] = {
    "isSound",       "currentCat",     "currentCarState", "currentDirection", "currentMoney",
    "currentScore",  "totalCrash",     "totalDistance",   "totalDelivery",    "totalTime",
    "totalCarValue", "isControl_Show", "highScore",       "currentControl"};

class StaticValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    SV::ResetSharedValues();
    // The store has to be in place before MakeHolder, which reads and writes it.
    PlayerPrefs::SetStore(&store);
  }
  void TearDown() override {
    // PlayerPrefs holds a pointer to the fixture's store, so it is detached before the store is
    // destroyed.
    PlayerPrefs::SetStore(nullptr);
    SV::ResetSharedValues();
  }
  // The holder as the first scene makes it: the music source, then the behaviour.
  Controller_StaticValues* MakeHolder() {
    engine::GameObject* object = world.CreateObject("Controller_StaticValues");
    // The batch lets both components join the object before it starts, so the holder can find its
    // music source. The start has run when this returns: tests read the loaded values without a
    // frame in between.
    world.BeginBatch();
    object->AddComponent<engine::AudioSource>();
    auto* holder = object->AddComponent<Controller_StaticValues>();
    world.EndBatch({object});
    return holder;
  }
  engine::PreferenceStore store{""};
  engine::World world;
};

TEST_F(StaticValuesTest, ClassInitialisationValues) {
  // These differ from what a first start sets: money goes from 0 to 1000, direction from 2 to 1
  // and car value from 1 to 0.
  EXPECT_EQ(SV::currentGameState, SV::NOT_IN_SCENE);
  EXPECT_EQ(SV::currentMoney, 0);
  EXPECT_EQ(SV::isSound, 0);
  EXPECT_EQ(SV::currentDirection, 2);
  EXPECT_EQ(SV::totalCarValue, 1);
  EXPECT_EQ(SV::Points_L, 11);
}

TEST_F(StaticValuesTest, FirstStartWritesTheFourteenKeysAndASecondStartReadsThem) {
  SV::currentControl = 2;
  MakeHolder();
  EXPECT_EQ(SV::currentMoney, 1000);
  EXPECT_EQ(SV::isSound, 1);
  EXPECT_EQ(SV::currentDirection, 1);
  EXPECT_EQ(SV::totalCarValue, 0);
  EXPECT_EQ(SV::currentLoadedScene, SV::SCENE_ENGINE);
  EXPECT_EQ(SV::currentGameState, SV::NOT_IN_SCENE);
  for (const char* key : kSavedKeys) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
  EXPECT_EQ(PlayerPrefs::GetInt("currentControl"), 2) << "keeps its current value";

  PlayerPrefs::SetInt("totalDistance", 4321);
  PlayerPrefs::SetInt("currentMoney", 55);
  // Without this reset the old static values could pass for loaded ones.
  SV::ResetSharedValues();
  MakeHolder();
  EXPECT_EQ(SV::totalDistance, 4321);
  EXPECT_EQ(SV::currentMoney, 55);
  EXPECT_EQ(SV::currentControl, 2);
}

TEST_F(StaticValuesTest, ProgressWithoutTheFirstStartMarkerIsDamageNotAFirstStart) {
  MakeHolder();
  PlayerPrefs::SetInt("currentMoney", 1020);
  PlayerPrefs::SetInt("highScore", 80);
  // With the marker gone but other progress present, the start must not write its defaults, which
  // would turn 1020 back into 1000. It restores the marker, keeps the rest, logs the case and
  // flags the store as recovered.
  PlayerPrefs::DeleteKey("isSound");
  engine::LogCapture log;
  MakeHolder();
  EXPECT_EQ(SV::currentMoney, 1020);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), 1020);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 80);
  EXPECT_EQ(PlayerPrefs::GetInt("isSound"), 1);
  EXPECT_TRUE(store.recoveredFromDamage());
  EXPECT_TRUE(log.Contains("lacks isSound"));
}

TEST_F(StaticValuesTest, MissingKeyWithSavedDataReadsZero) {
  // The marker alone means this is not a first start, so missing keys read as 0 and do not get the
  // defaults 1000 and 1.
  PlayerPrefs::SetInt("isSound", 1);
  MakeHolder();
  EXPECT_EQ(SV::currentMoney, 0);
  EXPECT_EQ(SV::currentDirection, 0);
}

TEST_F(StaticValuesTest, SetPrefsAllWritesExactlySixKeys) {
  Controller_StaticValues* holder = MakeHolder();
  // Clears the keys the start wrote, so that whatever is found afterwards came from SetPrefs_All.
  PlayerPrefs::DeleteAll();
  SV::totalCrash = 1;
  SV::totalDistance = 2;
  SV::totalDelivery = 3;
  SV::totalCarValue = 4;
  SV::currentMoney = 5;
  SV::highScore = 6;
  holder->SetPrefs_All();
  const std::pair<const char*, int> written[] = {{"totalCrash", 1},    {"totalDistance", 2},
                                                 {"totalDelivery", 3}, {"totalCarValue", 4},
                                                 {"currentMoney", 5},  {"highScore", 6}};
  // The fallback -7 is none of the expected values, so a missing key cannot pass.
  for (auto [key, value] : written) EXPECT_EQ(PlayerPrefs::GetInt(key, -7), value) << key;
  for (const char* key :
       {"isSound", "currentControl", "isControl_Show", "currentScore", "totalTime"}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
}

TEST_F(StaticValuesTest, PlayClockRunsOnlyInPlay) {
  MakeHolder();
  struct Case {
    std::uint8_t state;
    float advance;
  };
  const Case cases[] = {{SV::GAME_PLAY, 0.5f}, {SV::GAME_PAUSE, 0},   {SV::GAME_IDLE, 0},
                        {SV::GAME_OVER, 0},    {SV::NOT_IN_SCENE, 0}, {SV::NONE, 0}};
  for (const Case& c : cases) {
    SV::currentGameState = c.state;
    float before = SV::currentTime;
    // Four frames of 0.125 s make 0.5 s. The clock carries on from case to case, so the difference
    // is compared.
    for (int i = 0; i < 4; ++i) world.Frame(0.125f);
    EXPECT_FLOAT_EQ(SV::currentTime - before, c.advance) << int(c.state);
  }
}

TEST_F(StaticValuesTest, AchievementCheckTimeStaysAheadOfTheClock) {
  Controller_StaticValues* holder = MakeHolder();
  EXPECT_FLOAT_EQ(holder->AchieCheckTime, 2);
  SV::currentGameState = SV::GAME_PLAY;
  for (int i = 0; i < 20; ++i) world.Frame(0.125f);  // 2.5 s of play
  // The check runs when the clock first passes 2, at 2.125, and then moves to 2 s after that
  // moment: 4.125, still ahead of the 2.5 s played.
  EXPECT_FLOAT_EQ(holder->AchieCheckTime, 2.125f + 2);
}

TEST_F(StaticValuesTest, MusicFollowsTheSoundOption) {
  for (int isSound : {1, 0}) {
    // Saved before the holder is made, because the option is read when it starts.
    PlayerPrefs::SetInt("isSound", isSound);
    Controller_StaticValues* holder = MakeHolder();
    auto* music = holder->gameObject().GetComponent<engine::AudioSource>();
    music->clip = std::make_shared<engine::AudioClip>();
    music->clip->samples.resize(44100);
    world.Frame(0.01f);
    EXPECT_EQ(music->isPlaying(), isSound == 1);
    EXPECT_EQ(music->mute, isSound != 1);
    // The holder is removed before the next round makes its own with the other setting.
    engine::Destroy(&holder->gameObject());
    world.Frame(0.01f);
  }
}

TEST_F(StaticValuesTest, PendingPopUpIsNeverOverwritten) {
  SV::OfferScorePrompt(100);
  SV::OfferScorePrompt(25);
  EXPECT_TRUE(SV::showScorePrompt);
  EXPECT_FLOAT_EQ(SV::scorePromptValue, 100);
  SV::OfferMoneyPrompt(5);
  SV::OfferTimerPrompt(10);
  SV::OfferMoneyPrompt(7);
  EXPECT_FLOAT_EQ(SV::moneyPromptValue, 5);
  EXPECT_FLOAT_EQ(SV::timerPromptValue, 10);
  // Clearing the flag frees the slot for a new offer. Score, money and timer each have their own
  // slot.
  SV::showScorePrompt = false;
  SV::OfferScorePrompt(25);
  EXPECT_FLOAT_EQ(SV::scorePromptValue, 25);
}

// The process dies right after a frame that saved: the store still holds that frame's values.
TEST(StaticValuesCrashTest, KilledRightAfterASavingFrameKeepsItsValues) {
  // The process id in the name keeps parallel test runs out of each other's files.
  std::string dir =
      std::filesystem::temp_directory_path() / ("taxi-crash-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = dir + "/prefs.sqlite";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The store is opened in the child after the fork, and the parent opens the file only once the
    // child is dead, so no database connection is shared between processes.
    engine::PreferenceStore store(path);
    PlayerPrefs::SetStore(&store);
    engine::World world;
    engine::PreferenceCommitter committer(store);
    world.AddSubsystem(committer);
    auto* holder =
        world.CreateObject("Controller_StaticValues")->AddComponent<Controller_StaticValues>();
    world.Frame(0.02f);
    SV::currentMoney = 4242;
    SV::totalDistance = 77;
    holder->SetPrefs_All();
    // SetPrefs_All only puts values into the store; the committer makes them durable during this
    // frame.
    world.Frame(0.02f);
    SV::currentMoney = 1;  // changed after the saving frame, never committed
    holder->SetPrefs_All();
    // SIGKILL cannot be caught and runs no destructors, so the pending money of 1 gets no late
    // commit. If the signal failed, _exit would end the child normally and the parent's
    // WIFSIGNALED check would fail.
    kill(getpid(), SIGKILL);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  {
    // The inner scope closes the store before its directory is deleted.
    engine::PreferenceStore store(path);
    EXPECT_FALSE(store.recoveredFromDamage());
    EXPECT_EQ(store.GetInt("currentMoney"), 4242);
    EXPECT_EQ(store.GetInt("totalDistance"), 77);
    EXPECT_EQ(store.GetInt("isSound"), 1);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
