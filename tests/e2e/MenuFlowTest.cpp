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

namespace {

namespace fs = std::filesystem;

// Runs the taxi executable with `args` and returns its exit status; its output goes to `output`.
int RunTaxi(const std::vector<std::string>& args, std::string* output) {
  std::string command = TAXI_BINARY;
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The game's assets with a stand-in garage scene (an empty room) in place of the real one, so
// the run stops where the garage begins.
class MenuFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("taxi-e2e-menus-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "assets/scenes");
    const fs::path real = fs::path(TAXI_SOURCE_DIR) / "assets";
    for (const auto& entry : fs::directory_iterator(real)) {
      if (entry.path().filename() != "scenes") {
        fs::create_symlink(entry.path(), dir / "assets" / entry.path().filename());
      }
    }
    for (const auto& entry : fs::directory_iterator(real / "scenes")) {
      fs::create_symlink(entry.path(), dir / "assets/scenes" / entry.path().filename());
    }
    fs::remove(dir / "assets/scenes/Scene_Garage.json");
    fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "tests/e2e/fixtures/Scene_Garage.json",
                  dir / "assets/scenes/Scene_Garage.json");
    setenv("TAXI_ASSETS", (dir / "assets").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TAXI_ASSETS");
    fs::remove_all(dir);
  }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

// A fresh store: the consent, the splash prompt and Play answered by the autopilot lead to the
// garage; a round from there, paused and left through MAIN MENU, comes back to the menu with
// the round's money saved; and the next start goes straight to the menu.
TEST_F(MenuFlowTest, FreshStoreReachesTheGarageAndARoundComesBackToTheMenu) {
  const std::string prefs = File("prefs.sqlite");
  std::string output;
  ASSERT_EQ(RunTaxi({"--headless", "--autopilot", "--dt", "0.02", "--seconds", "4", "--prefs",
                     prefs, "--dump-state", File("garage.json")},
                    &output),
            0)
      << output;
  EXPECT_EQ(ReadJson(dir / "garage.json")["scene"], "Scene_Garage") << output;
  for (const char* answered : {"the privacy consent", "the splash prompt", "the main menu"}) {
    EXPECT_NE(output.find(std::string("autopilot: answered ") + answered), std::string::npos)
        << answered << "\n"
        << output;
  }
  {
    engine::PreferenceStore store(prefs);
    EXPECT_EQ(store.GetInt("FirstTimeEntry", -1), 1);
    EXPECT_EQ(store.GetInt("PrivacyPolicy", -1), 0);
    EXPECT_EQ(store.GetInt("totalLicence", -1), 1);
  }

  // The first wave's customer is delivered within 50 s; after the game-over ad the round is
  // paused in the next one.
  std::ofstream(dir / "round.script")
      << "75 click \"UI Root/GamePlay/Pause\"\n"
         "75.1 click \"UI Root/GamePause/Background_Pause/MainMenu\"\n"
         "76 quit\n";
  output.clear();
  ASSERT_EQ(RunTaxi({"--headless", "--scene", "Scene_Game", "--autopilot", "--dt", "0.02", "--seed",
                     "1", "--prefs", prefs, "--script", File("round.script"), "--dump-state",
                     File("menu.json")},
                    &output),
            0)
      << output;
  nlohmann::json menu = ReadJson(dir / "menu.json");
  EXPECT_EQ(menu["scene"], "Scene_MainMenu") << output;
  EXPECT_EQ(menu["currentGameState"], 5);
  EXPECT_GE(menu["totalDelivery"].get<int>(), 1);
  EXPECT_GT(menu["currentMoney"].get<int>(), 1000);
  {
    engine::PreferenceStore store(prefs);
    EXPECT_EQ(store.GetInt("currentMoney"), menu["currentMoney"].get<int>());
  }

  // One frame in the first scene, one in the splash scene, then the menu.
  output.clear();
  ASSERT_EQ(RunTaxi({"--headless", "--dt", "0.02", "--frames", "2", "--prefs", prefs,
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
