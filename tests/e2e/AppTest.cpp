/*
 * Starts the built game as a child process and judges it from outside: by its exit status, its
 * stderr, and the state dumps, preference store and purchase ledger it leaves behind. AppTest
 * gives each test a temporary folder; a test writes its input there, hands the arguments to
 * RunTaxi, which waits for the game to end, and then reads the results back. Where a test changes
 * the store between two starts, it does so in a block of its own, so the store is closed before
 * the game opens it. The tests of the version and help flags, the install and the make plan run
 * shell commands of their own.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/services/FileLock.h"
#include "engine/services/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Runs the taxi executable with `args`, returns its exit status; stderr goes to `errors`.
// `prefix` goes before the command (e.g. "env -u DISPLAY").
int RunTaxi(const std::vector<std::string>& args, std::string* errors = nullptr,
            const std::string& prefix = "") {
  std::string command = prefix + " " + TAXI_BINARY;
  // The command goes through the shell, and the quotes keep spaces and even an empty argument
  // intact: "" arrives as ''. An argument must not contain a single quote itself.
  for (const std::string& arg : args) command += " '" + arg + "'";
  // The process id keeps test programs that run side by side apart. One name per process is
  // enough, because each call waits for the game and removes the file before it returns.
  fs::path errFile = fs::temp_directory_path() / ("taxi-err-" + std::to_string(getpid()));
  command += " 2>" + errFile.string();
  int status = std::system(command.c_str());
  // The caller's string is replaced, not added to, so one string can serve several runs in a row.
  if (errors) {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    *errors = text.str();
  }
  fs::remove(errFile);
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS turns it back into 2. If the command did not exit normally the result is -1,
  // which no test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads raw bytes, so that two readings can be compared exactly. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parsing throws when the file is absent or not valid JSON, and gtest reports that as a failure of
// the test that asked.
nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart, even when several test programs run at
    // the same time.
    dir = fs::temp_directory_path() /
          ("taxi-e2e-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // The game inherits this variable, so a path it builds on the user's configuration folder lies
    // inside the test's folder and not among the player's own files.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the game starts.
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
  EXPECT_EQ(first["scene"], "Scene_Splash") << "the first scene opens the splash scene at once";
  EXPECT_EQ(first["currentMoney"], 1000);
  EXPECT_EQ(first["isSound"], 1);
  EXPECT_EQ(first["currentDirection"], 1);
  EXPECT_EQ(first["totalCarValue"], 0);
  EXPECT_EQ(first["currentGameState"], 5);
  {
    engine::PreferenceStore store(prefs);
    // A first start must leave a value for every one of these keys, not only for those that
    // changed.
    for (const char* key :
         {"isSound", "currentCat", "currentCarState", "currentDirection", "currentMoney",
          "currentScore", "totalCrash", "totalDistance", "totalDelivery", "totalTime",
          "totalCarValue", "isControl_Show", "highScore", "currentControl"}) {
      EXPECT_TRUE(store.HasKey(key)) << key;
    }
    // 640 differs from the 1000 of a first start, so finding it in the second dump proves that the
    // game read the file instead of starting afresh.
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
  // Each script line is a time in seconds followed by a command. No frame limit is passed below,
  // so it is the quit line that has to end the run.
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
  // With a step of 0.02 s the time goes 0.02, 0.04, 0.06, so the dump due at 0.05 happens in the
  // third frame. The quit at 0.1 falls in the fifth, as 5 x 0.02 = 0.1.
  EXPECT_EQ(mid["frame"], 3);
  EXPECT_EQ(end["frame"], 5) << "quit at 0.1 s ends the run";
}

// Without --seed every start draws afresh (today's bonus, the wave's points), and names its
// seed in the log and the dump so that the run can be played again; --seed keeps it fixed.
TEST_F(AppTest, EachStartWithoutASeedTakesAFreshOneAndNamesIt) {
  std::set<unsigned> seeds;
  for (int start = 0; start < 3; ++start) {
    std::string errors;
    const std::string dump = File("start" + std::to_string(start) + ".json");
    ASSERT_EQ(
        RunTaxi({"--headless", "--prefs", File("p.sqlite"), "--frames", "2", "--dump-state", dump},
                &errors),
        0)
        << errors;
    const unsigned seed = ReadJson(dump)["seed"].get<unsigned>();
    // The seed in the log must be the one in the dump, since a player repeats a run from either of
    // them.
    EXPECT_NE(errors.find("random seed " + std::to_string(seed) + " (fresh; --seed " +
                          std::to_string(seed) + " plays it again)"),
              std::string::npos)
        << errors;
    seeds.insert(seed);
  }
  // More than one distinct seed is enough. Asking for three would fail whenever two random draws
  // happened to be equal.
  EXPECT_GT(seeds.size(), 1u) << "three starts, one seed";

  std::string errors;
  ASSERT_EQ(RunTaxi({"--headless", "--prefs", File("p.sqlite"), "--frames", "2", "--seed", "5",
                     "--dump-state", File("seeded.json")},
                    &errors),
            0);
  EXPECT_EQ(ReadJson(dir / "seeded.json")["seed"], 5);
  // The line break right after the number matters: it shows that the note about a fresh seed is
  // not added when the seed was given.
  EXPECT_NE(errors.find("random seed 5\n"), std::string::npos) << errors;
}

// With no display at all the game must not play on in a window nobody sees: the autopilot
// takes over headless and says so.
TEST_F(AppTest, WithoutADisplayTheAutopilotPlaysHeadless) {
  std::string errors;
  // Neither --headless nor --autopilot is passed, so the game has to choose this itself. The
  // variables are removed for the child only; the test program keeps its own display.
  ASSERT_EQ(RunTaxi({"--scene", "Scene_Game", "--frames", "5", "--prefs", File("p.sqlite")},
                    &errors, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"),
            0)
      << errors;
  EXPECT_NE(errors.find("no display: the autopilot plays headless"), std::string::npos) << errors;
}

TEST_F(AppTest, BadInputIsOneClearMessageWithStatusTwoAndNoSavedKeys) {
  // The first line is valid and would save all keys. That no key is found afterwards shows the
  // second line was rejected before the first one ran.
  Write("bad.script", "0 call Controller_StaticValues SetPrefs_All\nsoon quit\n");
  // The two settings files are wrong in different ways: this one is not valid JSON because of the
  // comma before the brace, while the next parses well but holds a misspelt value.
  Write("bad-settings.json", "{\"window\": {\"width\": 1280,}}");
  Write("bad-outcome.json", "{\"purchases\": {\"outcome\": \"aprove\"}}");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--script", File("bad.script")}, "bad.script:2: 'soon' is not a time in seconds"},
      {{"--settings", File("bad-settings.json")}, "bad-settings.json"},
      {{"--scene", "No_Such_Scene"}, "no such scene 'No_Such_Scene'"},
      {{"--frames", "ten"}, "--frames"},
      {{"--settings", File("bad-outcome.json")}, "setting purchases.outcome is 'aprove'"},
  };
  for (const Case& c : cases) {
    std::string prefs = File("bad-input.sqlite");
    std::vector<std::string> args = {"--headless", "--prefs", prefs, "--frames", "5"};
    // The case's arguments come after the common ones, so in the "--frames ten" case the flag
    // stands twice and the bad value is the later one.
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string errors;
    EXPECT_EQ(RunTaxi(args, &errors), 2) << c.message;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // The game may stop before it creates the store, which is fine too. The store is opened only
    // if it exists, because the test asks for nothing more than that no key was saved.
    if (fs::exists(prefs)) {
      engine::PreferenceStore store(prefs);
      EXPECT_FALSE(store.HasKey("isSound")) << c.message;
    }
  }
}

// The game was closed between the store's answer and the save: the coins are there at the next
// start, whichever scene it opens, and are granted once.
TEST_F(AppTest, AnUnfinishedPurchaseReachesTheMoneyWhereverTheGameStarts) {
  // The empty name stands for a start without --scene, which opens the default first scene.
  for (const std::string& scene : {std::string(), std::string("Scene_MainMenu"),
                                   std::string("Scene_Garage"), std::string("Scene_Game")}) {
    SCOPED_TRACE(scene);
    // Each scene gets its own folder, so the coins granted in one round cannot be counted in the
    // next.
    fs::path folder = dir / ("start" + scene);
    fs::create_directories(folder);
    // The ledger lies in the same folder as the preference file and lists one purchase that was
    // paid for but not yet granted.
    std::ofstream(folder / "store-ledger.json")
        << "{\"nextTransaction\": 2, \"unfinished\": [{\"id\": \"desktop.1\", \"product\": "
           "\"com.quorvex.lumenari.dravento10000coins\"}]}\n";
    std::vector<std::string> args = {
        "--headless", "--prefs",      (folder / "prefs.sqlite").string(), "--frames",
        "3",          "--dump-state", (folder / "a.json").string()};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    ASSERT_EQ(RunTaxi(args), 0);
    // The 1000 coins of a first start plus the 10000 of the purchase. A second grant at the next
    // start would give 21000.
    EXPECT_EQ(ReadJson(folder / "a.json")["currentMoney"], 11000);
    // Index 6 is the dump path, counting from --headless at 0. It stays right with --scene
    // present, because that pair is added at the end.
    args[6] = (folder / "b.json").string();
    ASSERT_EQ(RunTaxi(args), 0);
    EXPECT_EQ(ReadJson(folder / "b.json")["currentMoney"], 11000) << "granted once";
  }
}

TEST_F(AppTest, SceneWithUnknownComponentFailsBeforeAnythingIsSaved) {
  fs::path assets = dir / "assets";
  fs::create_directories(assets / "scenes");
  // A small asset folder with just what the start needs, so the broken scene can be added without
  // touching the real assets.
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/settings.json", assets / "settings.json");
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/scenes/Scene_Engine.json",
                assets / "scenes/Scene_Engine.json");
  fs::create_directories(assets / "templates");
  for (const char* name : {"PrivacyPolicy", "AdPrompts", "RateUs", "VideoReward"}) {
    fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/templates" / (std::string(name) + ".json"),
                  assets / "templates" / (std::string(name) + ".json"));
  }
  std::ofstream(assets / "scenes/Broken.json")
      << R"({"objects": [{"name": "UI Root", "children": [{"name": "Pause", "components": [{"type": "Spinner"}]}]}]})";
  setenv("TAXI_ASSETS", assets.c_str(), 1);
  std::string errors;
  std::string prefs = File("prefs.sqlite");
  int status =
      RunTaxi({"--headless", "--prefs", prefs, "--scene", "Broken", "--frames", "5"}, &errors);
  // Taken back right after the run and before the checks, so that later tests in this process use
  // the real assets whatever the outcome here.
  unsetenv("TAXI_ASSETS");
  EXPECT_EQ(status, 2);
  // The message has to lead to the spot: the file, the path of the object inside it and the
  // unknown type.
  EXPECT_NE(
      errors.find(
          "assets/scenes/Broken.json: object 'UI Root/Pause': unknown component type 'Spinner'"),
      std::string::npos)
      << errors;
  engine::PreferenceStore store(prefs);
  EXPECT_FALSE(store.HasKey("isSound"));
}

TEST_F(AppTest, ABrokenSceneMetInPlayIsSaidKeepsTheProgressAndEndsWithStatusTwo) {
  fs::path assets = dir / "assets";
  fs::create_directories(assets / "scenes");
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/settings.json", assets / "settings.json");
  fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/scenes/Scene_Engine.json",
                assets / "scenes/Scene_Engine.json");
  fs::create_directories(assets / "templates");
  for (const char* name : {"PrivacyPolicy", "AdPrompts", "RateUs", "VideoReward"}) {
    fs::copy_file(fs::path(TAXI_SOURCE_DIR) / "assets/templates" / (std::string(name) + ".json"),
                  assets / "templates" / (std::string(name) + ".json"));
  }
  // The first scene opens the splash scene at once; its template is broken.
  std::ofstream(assets / "scenes/Scene_Splash.json")
      << R"({"objects": [{"name": "Splash", "template": "NoSuchTemplate"}]})";
  // No --scene is given this time, so the game starts normally and meets the broken scene only
  // when it moves on from the first one.
  setenv("TAXI_ASSETS", assets.c_str(), 1);
  std::string errors;
  std::string prefs = File("prefs.sqlite");
  int status = RunTaxi({"--headless", "--prefs", prefs, "--frames", "5"}, &errors);
  unsetenv("TAXI_ASSETS");
  EXPECT_EQ(status, 2);
  EXPECT_NE(errors.find("taxi: scene not loaded: "), std::string::npos) << errors;
  engine::PreferenceStore store(prefs);
  // The fallback of -1 tells a saved 1000 from a key that was never written. In the test above the
  // broken scene is the starting one, and nothing may be saved.
  EXPECT_EQ(store.GetInt("currentMoney", -1), 1000) << "the progress is kept";
}

// A second game on the same progress plays without saving and sells nothing; the first one's
// progress and ledger stay exactly as they are.
TEST_F(AppTest, ASecondGameOnOneProgressFilePlaysWithoutSaving) {
  std::string prefs = File("prefs.sqlite");
  // A normal run first creates a complete progress file; the amount is then set to 640 so that it
  // can be recognised later.
  ASSERT_EQ(RunTaxi({"--headless", "--prefs", prefs, "--frames", "3"}), 0);
  {
    engine::PreferenceStore store(prefs);
    store.SetInt("currentMoney", 640);
    ASSERT_TRUE(store.Commit());
  }
  Write("store-ledger.json",
        "{\"nextTransaction\": 2, \"unfinished\": [{\"id\": \"desktop.1\", \"product\": "
        "\"com.quorvex.lumenari.dravento10000coins\"}]}\n");
  // Both files are read after the store has been closed and before the second game starts, so any
  // byte that game changes shows in the comparison below.
  const std::string ledger = ReadFile(File("store-ledger.json"));
  const std::string progress = ReadFile(prefs);
  // The test itself plays the part of the first game by holding the lock beside the preference
  // file. The lock has to stay alive until the run below is over.
  engine::FileLock first(prefs + ".lock");
  ASSERT_TRUE(first.held());
  std::string errors;
  ASSERT_EQ(RunTaxi({"--headless", "--prefs", prefs, "--scene", "Scene_Garage", "--frames", "10",
                     "--dump-state", File("second.json")},
                    &errors),
            0);
  EXPECT_NE(errors.find("Another game is running on this progress: this one plays without saving"),
            std::string::npos)
      << errors;
  // The ledger holds an unfinished purchase of 10000 coins. Had this game granted it, the dump
  // would show 10640.
  EXPECT_EQ(ReadJson(dir / "second.json")["currentMoney"], 640) << "it read the progress";
  EXPECT_EQ(ReadFile(prefs), progress);
  // SQLite can keep fresh changes in a write-ahead log next to the database. An unchanged main
  // file alone would not prove that nothing was written, so the log must be absent or empty too.
  EXPECT_FALSE(fs::exists(prefs + "-wal") && fs::file_size(prefs + "-wal") > 0);
  EXPECT_EQ(ReadFile(File("store-ledger.json")), ledger);
}

TEST_F(AppTest, ProfileGivesFrameAndPhaseSpreadsFirstFrameAndPeakMemory) {
  ASSERT_EQ(RunTaxi({"--headless", "--prefs", File("prefs.sqlite"), "--frames", "30", "--profile",
                     File("profile.json")}),
            0);
  nlohmann::json profile = ReadJson(File("profile.json"));
  EXPECT_EQ(profile["frames"], 30);
  EXPECT_GT(profile["firstFrameMs"].get<double>(), 0);
  EXPECT_GT(profile["peakResidentMB"].get<double>(), 1);
  for (const char* phase : {"input", "fixedSteps", "update", "routinesAndInvokes", "lateUpdate",
                            "endOfFrame", "render", "gui", "audio"}) {
    // ASSERT, not EXPECT: the first phase that is not in the profile ends the test.
    ASSERT_TRUE(profile["phaseMs"].contains(phase)) << phase;
  }
  const nlohmann::json& frame = profile["frameMs"];
  // Only the order of the figures is checked, not their size. Percentiles of one set of frames can
  // only rise, so this holds on a slow machine as well as on a fast one.
  EXPECT_LE(frame["p50"].get<double>(), frame["p99"].get<double>());
  EXPECT_LE(frame["p99.9"].get<double>(), frame["max"].get<double>());
}

TEST_F(AppTest, PrefsPathFaultsAreBadInputOrPlayWithoutSaving) {
  std::string errors;
  EXPECT_EQ(RunTaxi({"--headless", "--frames", "2", "--prefs", ""}, &errors), 2);
  EXPECT_NE(errors.find("--prefs"), std::string::npos) << errors;

  // A plain file stands where the path needs a folder, so the store cannot be created there.
  // Unlike the empty path above, this is not bad input: the game plays on and exits with 0.
  Write("plain", "a file, not a folder");
  EXPECT_EQ(
      RunTaxi({"--headless", "--frames", "2", "--prefs", File("plain/prefs.sqlite")}, &errors), 0)
      << errors;
  EXPECT_NE(errors.find("progress will not be saved"), std::string::npos) << errors;

  // 1e309 is larger than a double can hold (about 1.8e308), so the number cannot be read, and the
  // message must name the file it came from.
  Write("settings.json", R"({"window": {"width": 1e309}})");
  EXPECT_EQ(RunTaxi({"--headless", "--frames", "2", "--prefs", File("p.sqlite"), "--settings",
                     File("settings.json")},
                    &errors),
            2);
  EXPECT_NE(errors.find(File("settings.json")), std::string::npos) << errors;
}

TEST_F(AppTest, AReadOnlyProgressFolderIsLoadedAndSaysItCannotSave) {
  fs::path folder = dir / "progress";
  fs::create_directories(folder);
  std::string prefs = (folder / "prefs.sqlite").string();
  {
    engine::PreferenceStore store(prefs);
    store.SetInt("isSound", 1);
    store.SetInt("currentMoney", 1020);
    ASSERT_TRUE(store.Commit());
  }
  // Read and search rights without write: the file can be found and opened, but nothing can be
  // created or replaced beside it. This must come after the store above has been written.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  // The game may run below as another user, who needs to pass through the test's folder and read
  // the preference file.
  fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  fs::permissions(prefs, fs::perms::others_read, fs::perm_options::add);
  fs::path out = dir / "out";
  fs::create_directories(out);
  // The dump goes to a folder open to everyone, so that a failed dump cannot be mistaken for the
  // save failure under test.
  fs::permissions(out, fs::perms::all);
  // The superuser may write anywhere: play as an ordinary user then, on a copy of the assets
  // that user can read wherever the build lives.
  std::string asPlayer;
  if (geteuid() == 0) {
    fs::copy(fs::path(TAXI_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    // This text goes in front of the command. The shell takes the assignment as part of the game's
    // environment, and setpriv gives up the superuser's identity and groups before it starts the
    // game.
    asPlayer = "TAXI_ASSETS='" + (dir / "assets").string() +
               "' setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  std::string errors;
  ASSERT_EQ(RunTaxi({"--headless", "--frames", "2", "--prefs", prefs, "--dump-state",
                     (out / "state.json").string()},
                    &errors, asPlayer),
            0)
      << errors;
  // Write permission comes back so that TearDown can delete what is in the folder.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ReadJson(out / "state.json")["currentMoney"], 1020);
  EXPECT_NE(errors.find("cannot be saved"), std::string::npos) << errors;
}

TEST_F(AppTest, VersionAndHelpCoverEveryFlag) {
  std::string command = std::string(TAXI_BINARY) + " --version > " + File("version.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream version(File("version.txt"));
  std::string line;
  std::getline(version, line);
  // rfind with position 0 looks only at the start of the line, so this asks whether it begins with
  // "taxi ".
  EXPECT_EQ(line.rfind("taxi ", 0), 0u) << line;

  command = std::string(TAXI_BINARY) + " --help > " + File("help.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::stringstream help;
  help << std::ifstream(File("help.txt")).rdbuf();
  for (const char* flag :
       {"--headless", "--scene", "--frames", "--seconds", "--dt", "--seed", "--prefs", "--settings",
        "--script", "--autopilot", "--dump-state", "--screenshot", "--width", "--height",
        "--fullscreen", "--profile", "--version", "--help"}) {
    EXPECT_NE(help.str().find(flag), std::string::npos) << flag;
  }
}

// make install DESTDIR=... PREFIX=...: the staged game starts from its desktop entry's command
// and plays from its own installed assets, wherever it is started from.
TEST_F(AppTest, TheInstalledGameStartsFromItsDesktopEntry) {
  const fs::path stage = dir / "stage";
  const std::string prefix = "/opt/taxi-e2e";
  // DESTDIR puts the whole tree below the stage folder while the game is still told its final
  // place, so the test needs no rights in /opt. The folder of the binary is the build folder that
  // cmake installs from.
  std::string install = "DESTDIR='" + stage.string() + "' cmake --install '" +
                        fs::path(TAXI_BINARY).parent_path().string() + "' --prefix " + prefix +
                        " > '" + File("install.log") + "'";
  ASSERT_EQ(std::system(install.c_str()), 0);
  // The dot makes the second part relative. Joining a path with one that starts with a slash would
  // drop the stage and give /opt/taxi-e2e itself.
  const fs::path installed = stage / ("." + prefix);
  EXPECT_TRUE(fs::is_regular_file(installed / "share/icons/hicolor/256x256/apps/taxi.png"));
  std::ifstream entry(installed / "share/applications/taxi.desktop");
  std::string line, exec;
  while (std::getline(entry, line)) {
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  }
  // The entry must name the final place without the stage folder; the stage is put in front only
  // for the start below.
  ASSERT_EQ(exec, prefix + "/bin/taxi");
  // A scene only the installed assets hold proves the game reads them.
  std::ofstream(installed / "share/taxi/assets/scenes/Scene_Installed.json")
      << R"({"objects": [{"name": "Installed"}]})";
  // Starting from / with TAXI_ASSETS removed leaves neither the working folder nor the environment
  // to lead the game to the source tree's assets.
  std::string command = "cd / && env -u TAXI_ASSETS '" + stage.string() + exec +
                        "' --headless --frames 3 --scene Scene_Installed --prefs '" +
                        File("p.sqlite") + "' 2> '" + File("run.log") + "'";
  int status = std::system(command.c_str());
  std::stringstream log;
  log << std::ifstream(File("run.log")).rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log.str();
}

}  // namespace

// Without a sound card the sound libraries say nothing of their own; the game's one line does.
TEST_F(AppTest, WithoutASoundCardOneLineSaysSo) {
  // Without a display the game would go headless, as the autopilot test shows, and this test is
  // about a start in a window.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (make test has Xvfb)";
  std::string errors;
  ASSERT_EQ(
      RunTaxi({"--scene", "Scene_MainMenu", "--seconds", "0.5", "--prefs", File("prefs.sqlite")},
              &errors, "env -u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL LSAN_OPTIONS=detect_leaks=0"),
      0)
      << errors;
  EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("AL lib:"), std::string::npos) << errors;
}

// `make run` builds the game and its server, not the tests, benchmarks or fuzz programs.
TEST(MakeRunTest, BuildsOnlyWhatItRuns) {
  // With -n make prints the commands it would run and runs none of them, so the test reads a plan
  // and builds nothing.
  const std::string command = std::string("make -s -n -C '") + TAXI_SOURCE_DIR + "' run";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string plan;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) plan.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << plan;
  std::istringstream lines(plan);
  int builds = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("cmake --build") == std::string::npos) continue;
    ++builds;
    const size_t targets = line.find(" --target ");
    // A build command without a target builds the default one, which may take in far more than the
    // game, so each such line has to name its targets.
    ASSERT_NE(targets, std::string::npos) << line;
    // " --target " is 10 characters long with its two spaces. Everything after it is read as a
    // target name, so the names must stand last on the line.
    std::istringstream names(line.substr(targets + 10));
    for (std::string name; names >> name;)
      EXPECT_TRUE(name == "taxi" || name == "taxi-server") << line;
  }
  // Without this the loop would also pass on a plan that holds no build command at all.
  EXPECT_GT(builds, 0) << plan;
}
