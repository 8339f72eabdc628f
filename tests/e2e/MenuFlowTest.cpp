#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/PreferenceStore.h"
#include "tests/e2e/RunTaxi.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// Runs in a folder of its own, with its own settings folder.
class MenuFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("taxi-e2e-menus-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

// One run from a fresh store, as a player plays it: the autopilot answers the consent, the
// splash prompt, the daily bonus, Play and the garage's exit, and drives the first wave; the
// round is paused in the second wave and left through MAIN MENU, which comes back to the menu
// with the round's money saved. The next start goes straight to the menu.
TEST_F(MenuFlowTest, FreshStoreReachesTheGarageAndARoundComesBackToTheMenu) {
  const std::string prefs = File("prefs.sqlite");
  // With a fixed frame time the run is the same every time: the garage is up at 3 s, the
  // round starts at 4 s, its first customer is delivered before 55 s, and the second wave runs
  // once the game-over ad has closed.
  std::ofstream(dir / "run.script")
      << "3 dump " << File("garage.json") << "\n"
      << "79 click \"UI Root/GamePlay/Pause\"\n"
         "79.1 click \"UI Root/GamePause/Background_Pause/MainMenu\"\n"
         "79.4 dump "
      << File("menu.json") << "\n"
      << "79.5 quit\n";
  std::string output;
  ASSERT_EQ(RunTaxi({"--headless", "--autopilot", "--dt", "0.02", "--seed", "1", "--prefs", prefs,
                     "--script", File("run.script")},
                    &output),
            0)
      << output;
  for (const char* answered : {"the privacy consent", "the splash prompt", "the daily bonus",
                               "the main menu", "the garage"}) {
    EXPECT_NE(output.find(std::string("autopilot: answered ") + answered), std::string::npos)
        << answered << "\n"
        << output;
  }
  nlohmann::json garage = ReadJson(dir / "garage.json");
  EXPECT_EQ(garage["scene"], "Scene_Garage") << output;
  EXPECT_GT(garage["currentMoney"].get<int>(), 1000) << "the daily bonus was taken";
  nlohmann::json menu = ReadJson(dir / "menu.json");
  EXPECT_EQ(menu["scene"], "Scene_MainMenu") << output;
  EXPECT_EQ(menu["currentGameState"], 5);
  EXPECT_GE(menu["totalDelivery"].get<int>(), 1);
  EXPECT_GT(menu["currentMoney"].get<int>(), garage["currentMoney"].get<int>()) << "the fares";
  {
    engine::PreferenceStore store(prefs);
    EXPECT_EQ(store.GetInt("FirstTimeEntry", -1), 1);
    EXPECT_EQ(store.GetInt("PrivacyPolicy", -1), 0);
    EXPECT_EQ(store.GetInt("totalLicence", -1), 1);
    EXPECT_EQ(store.GetInt("currentMoney"), menu["currentMoney"].get<int>());
    EXPECT_GE(store.GetInt("totalDelivery"), 1);
  }

  // One frame in the first scene, one in the splash scene, then the menu; the autopilot found
  // nothing to answer before it.
  output.clear();
  ASSERT_EQ(RunTaxi({"--headless", "--autopilot", "--dt", "0.02", "--frames", "2", "--prefs", prefs,
                     "--dump-state", File("second.json")},
                    &output),
            0)
      << output;
  nlohmann::json second = ReadJson(dir / "second.json");
  EXPECT_EQ(second["scene"], "Scene_MainMenu");
  EXPECT_EQ(second["currentMoney"], menu["currentMoney"]);
}

// A scene opened by name skips the consent and the splash but keeps the run-long objects (the
// ad manager asks for its network lists at once).
TEST_F(MenuFlowTest, SceneByNameSkipsTheStartUpButKeepsTheRunLongObjects) {
  const std::string prefs = File("prefs.sqlite");
  std::string output;
  ASSERT_EQ(RunTaxi({"--headless", "--scene", "Scene_MainMenu", "--dt", "0.02", "--frames", "30",
                     "--prefs", prefs, "--dump-state", File("menu.json")},
                    &output),
            0)
      << output;
  EXPECT_EQ(ReadJson(dir / "menu.json")["scene"], "Scene_MainMenu");
  EXPECT_NE(output.find("sdk/banner.aspx"), std::string::npos) << output;
  engine::PreferenceStore store(prefs);
  EXPECT_FALSE(store.HasKey("FirstTimeEntry"));
  EXPECT_FALSE(store.HasKey("PrivacyPolicy"));
}

}  // namespace
