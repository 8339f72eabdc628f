#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/RunTaxi.h"

namespace {

namespace fs = std::filesystem;

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("taxi-e2e-game-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// A fresh store: the tutorial and the control options come up; the autopilot closes them,
// serves the one customer of wave 1 (200 s), presses Next, and serves the seven of wave 2
// (500 s). Seven minutes of frames leave room for both and the screens between.
TEST_F(GameSceneTest, AutopilotWinsTheFirstTwoWavesFromAFreshStore) {
  const fs::path dump = dir / "state.json";
  std::string output;
  ASSERT_EQ(
      RunTaxi({"--headless", "--scene", "Scene_Game", "--autopilot", "--seed", "1", "--prefs",
               (dir / "prefs.sqlite").string(), "--seconds", "420", "--dump-state", dump.string()},
              &output),
      0)
      << output;
  std::ifstream in(dump);
  const nlohmann::json state = nlohmann::json::parse(in);
  EXPECT_EQ(state["scene"], "Scene_Game");
  // Only a won round moves the next wave on, and only Restart would set it back.
  EXPECT_GE(state["switchToWave"].get<int>(), 3) << output;
  EXPECT_GE(state["totalDelivery"].get<int>(), 8);
  EXPECT_GE(state["currentMoney"].get<int>(), 1000 + 8 * 20);
  EXPECT_GE(state["currentScore"].get<int>(), 8 * 50);
}

// A player who closes the screens and then never drives loses wave 1 once its 200 s run out.
TEST_F(GameSceneTest, IdlePlayerLosesTheFirstWaveOnTime) {
  const fs::path script = dir / "idle.script";
  std::ofstream(script) << "0.5 call \"UI Root\" Clicked_Tutorial_Done\n"
                           "1.0 call \"UI Root\" Clicked_OkControl\n";
  const fs::path dump = dir / "state.json";
  std::string output;
  ASSERT_EQ(RunTaxi({"--headless", "--scene", "Scene_Game", "--seed", "1", "--prefs",
                     (dir / "prefs.sqlite").string(), "--dt", "0.05", "--seconds", "215",
                     "--script", script.string(), "--dump-state", dump.string()},
                    &output),
            0)
      << output;
  std::ifstream in(dump);
  const nlohmann::json state = nlohmann::json::parse(in);
  EXPECT_EQ(state["currentGameState"], 4) << "GAME_OVER";
  EXPECT_EQ(state["gameWin"], false);
  EXPECT_EQ(state["totalDelivery"], 0);
  EXPECT_GT(state["currentTime"].get<float>(), 10);
  EXPECT_LT(state["currentRound_TimeLimit"].get<float>(), 1) << "the timer shows 0";
}

// The quality level only thins the scenery (no bird flocks at the low levels): a round with the
// same seed plays the same at every level.
TEST_F(GameSceneTest, TheQualityLevelDoesNotChangeWhatHappensInARound) {
  nlohmann::json dumps[2];
  const char* levels[] = {"0", "5"};
  for (int i = 0; i < 2; ++i) {
    setenv("TAXI_GRAPHICS_QUALITYLEVEL", levels[i], 1);
    const fs::path dump = dir / ("quality" + std::string(levels[i]) + ".json");
    std::string output;
    const int status = RunTaxi({"--headless", "--scene", "Scene_Game", "--autopilot", "--seed", "1",
                                "--dt", "0.016666668", "--seconds", "20", "--prefs",
                                (dir / ("prefs" + std::string(levels[i]) + ".sqlite")).string(),
                                "--dump-state", dump.string()},
                               &output);
    unsetenv("TAXI_GRAPHICS_QUALITYLEVEL");
    ASSERT_EQ(status, 0) << output;
    std::ifstream in(dump);
    dumps[i] = nlohmann::json::parse(in);
  }
  for (const nlohmann::json& change : nlohmann::json::diff(dumps[0], dumps[1]))
    ADD_FAILURE() << change["op"].get<std::string>() << " " << change["path"].get<std::string>()
                  << (change.contains("value") ? " = " + change["value"].dump() : "");
}

// A minute of autopilot play with a fixed seed and frame time ends in exactly the recorded
// state: money, score, counters and every body's pose and velocity. Work on speed must leave
// play as it was; a change that is meant to alter play records the new state (the failure
// says where the actual dump is) and says why in its commit.
TEST_F(GameSceneTest, AMinuteOfAutopilotPlayEndsInTheRecordedState) {
  const fs::path expectedPath = "tests/e2e/expected/autopilot-minute.json";
  const fs::path actualPath = fs::path(TAXI_BINARY).parent_path() / "autopilot-minute.json";
  // The C library picks its maths routines by processor; the plain ones give every machine
  // the same last bits.
  setenv("GLIBC_TUNABLES", "glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4", 1);
  std::string output;
  const int status = RunTaxi({"--headless", "--scene", "Scene_Game", "--autopilot", "--seed", "1",
                              "--dt", "0.016666668", "--seconds", "60", "--prefs",
                              (dir / "prefs.sqlite").string(), "--dump-state", actualPath.string()},
                             &output);
  unsetenv("GLIBC_TUNABLES");
  ASSERT_EQ(status, 0) << output;
  std::ifstream expectedFile(expectedPath), actualFile(actualPath);
  ASSERT_TRUE(expectedFile) << expectedPath;
  const nlohmann::json expected = nlohmann::json::parse(expectedFile);
  const nlohmann::json actual = nlohmann::json::parse(actualFile);
  for (const nlohmann::json& change : nlohmann::json::diff(expected, actual))
    ADD_FAILURE() << change["op"].get<std::string>() << " " << change["path"].get<std::string>()
                  << (change.contains("value") ? " = " + change["value"].dump() : "");
  if (expected != actual)
    ADD_FAILURE() << "the run's dump is " << actualPath << "; expected " << expectedPath;
}

}  // namespace
