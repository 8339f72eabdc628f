#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Runs the taxi executable with `args`, returns its exit status; stderr goes to `errors`.
// `prefix` goes before the command (e.g. "env -u DISPLAY").
int RunTaxi(const std::vector<std::string>& args, std::string* errors = nullptr,
            const std::string& prefix = "") {
  std::string command = prefix + " " + TAXI_BINARY;
  for (const std::string& arg : args) command += " '" + arg + "'";
  fs::path errFile = fs::temp_directory_path() / ("taxi-err-" + std::to_string(getpid()));
  command += " 2>" + errFile.string();
  int status = std::system(command.c_str());
  if (errors) {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    *errors = text.str();
  }
  fs::remove(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("taxi-e2e-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
  }
  fs::path dir;
};

TEST_F(AppTest, FirstStartSavesProgressAndSecondStartReadsItBack) {
  std::string prefs = File("prefs.sqlite");
  ASSERT_EQ(
      RunTaxi({"--headless", "--prefs", prefs, "--frames", "10", "--dump-state", File("a.json")}),
      0);
  nlohmann::json first = ReadJson(dir / "a.json");
  EXPECT_EQ(first["scene"], "Scene_Engine");
  EXPECT_EQ(first["currentMoney"], 1000);
  EXPECT_EQ(first["isSound"], 1);
  EXPECT_EQ(first["currentDirection"], 1);
  EXPECT_EQ(first["totalCarValue"], 0);
  EXPECT_EQ(first["currentGameState"], 5);
  {
    engine::PreferenceStore store(prefs);
    for (const char* key :
         {"isSound", "currentCat", "currentCarState", "currentDirection", "currentMoney",
          "currentScore", "totalCrash", "totalDistance", "totalDelivery", "totalTime",
          "totalCarValue", "isControl_Show", "highScore", "currentControl"}) {
      EXPECT_TRUE(store.HasKey(key)) << key;
    }
    store.SetInt("currentMoney", 640);
    store.Commit();
  }
  ASSERT_EQ(
      RunTaxi({"--headless", "--prefs", prefs, "--frames", "10", "--dump-state", File("b.json")}),
      0);
  nlohmann::json second = ReadJson(dir / "b.json");
  EXPECT_EQ(second["currentMoney"], 640);
  EXPECT_EQ(second["isSound"], 1);
  EXPECT_EQ(second["totalCarValue"], 0);
}

TEST_F(AppTest, ScriptCallsHandlersDumpsAndQuits) {
  Write("run.script",
        "# save twice, then stop\n"
        "0.0 call Controller_StaticValues SetPrefs_All\n"
        "0.05 dump " +
            File("mid.json") +
            "\n"
            "0.1 quit\n");
  ASSERT_EQ(RunTaxi({"--headless", "--prefs", File("p.sqlite"), "--dt", "0.02", "--script",
                     File("run.script"), "--dump-state", File("end.json")}),
            0);
  nlohmann::json mid = ReadJson(dir / "mid.json");
  nlohmann::json end = ReadJson(dir / "end.json");
  EXPECT_EQ(mid["frame"], 3);
  EXPECT_EQ(end["frame"], 5) << "quit at 0.1 s ends the run";
}

// With no display at all the game must not play on in a window nobody sees: the autopilot
// takes over headless and says so.
TEST_F(AppTest, WithoutADisplayTheAutopilotPlaysHeadless) {
  std::string errors;
  ASSERT_EQ(RunTaxi({"--scene", "Scene_Game", "--frames", "5", "--prefs", File("p.sqlite")},
                    &errors, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"),
            0)
      << errors;
  EXPECT_NE(errors.find("no display: the autopilot plays headless"), std::string::npos) << errors;
}

TEST_F(AppTest, BadInputIsOneClearMessageWithStatusTwoAndNoSavedKeys) {
  Write("bad.script", "0 call Controller_StaticValues SetPrefs_All\nsoon quit\n");
  Write("bad-settings.json", "{\"window\": {\"width\": 1280,}}");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--script", File("bad.script")}, "bad.script:2: 'soon' is not a time in seconds"},
      {{"--settings", File("bad-settings.json")}, "bad-settings.json"},
      {{"--scene", "No_Such_Scene"}, "no such scene 'No_Such_Scene'"},
      {{"--frames", "ten"}, "--frames"},
  };
  for (const Case& c : cases) {
    std::string prefs = File("bad-input.sqlite");
    std::vector<std::string> args = {"--headless", "--prefs", prefs, "--frames", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string errors;
    EXPECT_EQ(RunTaxi(args, &errors), 2) << c.message;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    if (fs::exists(prefs)) {
      engine::PreferenceStore store(prefs);
      EXPECT_FALSE(store.HasKey("isSound")) << c.message;
    }
  }
}

TEST_F(AppTest, SceneWithUnknownComponentFailsBeforeAnythingIsSaved) {
  fs::path assets = dir / "assets";
  fs::create_directories(assets / "scenes");
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/settings.json", assets / "settings.json");
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/scenes/Scene_Engine.json",
                assets / "scenes/Scene_Engine.json");
  fs::create_directories(assets / "templates");
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/templates/RateUs.json",
                assets / "templates/RateUs.json");
  std::ofstream(assets / "scenes/Broken.json")
      << R"({"objects": [{"name": "UI Root", "children": [{"name": "Pause", "components": [{"type": "Spinner"}]}]}]})";
  setenv("TAXI_ASSETS", assets.c_str(), 1);
  std::string errors;
  std::string prefs = File("prefs.sqlite");
  int status =
      RunTaxi({"--headless", "--prefs", prefs, "--scene", "Broken", "--frames", "5"}, &errors);
  unsetenv("TAXI_ASSETS");
  EXPECT_EQ(status, 2);
  EXPECT_NE(
      errors.find(
          "assets/scenes/Broken.json: object 'UI Root/Pause': unknown component type 'Spinner'"),
      std::string::npos)
      << errors;
  engine::PreferenceStore store(prefs);
  EXPECT_FALSE(store.HasKey("isSound"));
}

}  // namespace
