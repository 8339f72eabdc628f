/*
 * Plays the garage purchase through separate runs of the game binary that share one preference
 * file. The first run creates the store, the test then puts money into it, the second run buys and
 * drives off, and the third shows what was kept. State passes between the runs only through that
 * file, and the test reads it from the JSON dumps.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/PreferenceStore.h"
#include "tests/e2e/GarageScript.h"

namespace {

namespace fs = std::filesystem;

// The arguments go through the shell as they stand. An end by signal gives -1, which no normal
// exit status can equal.
int RunGame(const std::string& args) {
  const std::string command = std::string(TAXI_BINARY) + " " + args + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json Read(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// A player with enough money buys and chooses paint 1 and tyre 2 in the garage, drives off,
// and finds the choice again after a restart.
TEST(GarageFlowTest, BoughtPaintAndTyreReachTheGameAndSurviveARestart) {
  const fs::path dir = fs::temp_directory_path() / ("taxi-garage-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string prefs = (dir / "prefs.sqlite").string();
  const std::string common = "--headless --dt 0.02 --prefs " + prefs + " ";
  ASSERT_EQ(RunGame(common + "--scene Scene_Garage --frames 3"), 0) << "a fresh store";
  {
    // The inner block closes the store before the next run opens the same file.
    engine::PreferenceStore store(prefs);
    store.SetInt("currentMoney", 20000);
    ASSERT_TRUE(store.Commit());
  }
  std::ofstream(dir / "garage.txt") << kBuyPaintAndTyresScript;
  ASSERT_EQ(
      RunGame(common + "--scene Scene_Garage --frames 120 --script " +
              (dir / "garage.txt").string() + " --dump-state " + (dir / "game.json").string()),
      0);
  nlohmann::json game = Read(dir / "game.json");
  EXPECT_EQ(game["scene"], "Scene_Game");
  EXPECT_EQ(game["carTexture"], 1);
  EXPECT_EQ(game["tyreTexture"], 2);
  // Paint costs 1000 and tyres 3000, so 16000 remains.
  EXPECT_EQ(game["currentMoney"], 20000 - 1000 - 3000);

  // No script this time, so the choice can only come from the stored preferences.
  ASSERT_EQ(RunGame(common + "--scene Scene_Garage --frames 3 --dump-state " +
                    (dir / "again.json").string()),
            0);
  nlohmann::json again = Read(dir / "again.json");
  EXPECT_EQ(again["carTexture"], 1);
  EXPECT_EQ(again["tyreTexture"], 2);
  fs::remove_all(dir);
}

}  // namespace
