/*
 * Runs the game as a separate process with scripted input and checks what its ads do to the log,
 * the dumped state and the saved preferences. A test first adjusts the settings or stores
 * preferences, then calls Play, which writes the input files, runs the game and loads its dump.
 * Trace reduces the log to an ordered list of marks, so one comparison covers which panels and ads
 * appeared and in what order. Times in the scripts are seconds, chosen to leave room for a video
 * of one second.
 */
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
#include "tests/engine/services/LocalWebServer.h"

namespace {

namespace fs = std::filesystem;

// The game scene headless with fast desktop ad networks on an online device; each test adds
// what its networks do and a script.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run side by side out of each other's files.
    dir = fs::temp_directory_path() /
          ("taxi-e2e-ads-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // The started game inherits this, so its configuration stays inside the test folder.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    settings = {{"device", {{"reachability", "lan"}}},
                {"ads", {{"desktop", {{"screen", {{"videoSeconds", 1}}}}}}}};
  }
  void TearDown() override { fs::remove_all(dir); }

  // Takes effect only if called before Play, which writes the settings out.
  void Fail(const char* network, const char* kind) {
    settings["ads"]["desktop"][network][kind]["fill"] = false;
  }

  // Plays the script's seconds of a scene opened by name (or, with an empty name, of the game
  // from its start); returns the log and reads the dump.
  std::string Play(const std::string& script, float seconds,
                   const std::string& scene = "Scene_Game") {
    // The unnamed stream is destroyed at the end of the statement, so the file is complete before
    // the game starts.
    std::ofstream(dir / "settings.json") << settings.dump();
    // The dump line is appended directly, so a script must end with a line break. For 5 seconds it
    // falls at 4.9, two steps of 0.05 before the end.
    std::ofstream(dir / "script.txt")
        << script << seconds - 0.1f << " dump " << (dir / "state.json").string() << "\n";
    std::vector<std::string> args = {"--headless",
                                     "--dt",
                                     "0.05",
                                     "--prefs",
                                     prefs().string(),
                                     "--settings",
                                     (dir / "settings.json").string(),
                                     "--script",
                                     (dir / "script.txt").string(),
                                     "--seconds",
                                     std::to_string(seconds)};
    // Goes in after --headless. Without a scene option the game goes through its own start.
    if (!scene.empty()) args.insert(args.begin() + 1, {"--scene", scene});
    std::string output;
    // An ASSERT would not compile in a function that returns a value. If the run failed before its
    // dump, the parse below throws and the test still fails.
    EXPECT_EQ(RunTaxi(args, &output), 0) << output;
    std::ifstream in(dir / "state.json");
    state = nlohmann::json::parse(in);
    return output;
  }

  fs::path prefs() const { return dir / "prefs.sqlite"; }

  // Call it before Play. The store is closed on return, so the game finds the values committed in
  // the file.
  void Store(const std::vector<std::pair<std::string, int>>& values) {
    engine::PreferenceStore store(prefs().string());
    for (const auto& [key, value] : values) store.SetInt(key, value);
    ASSERT_TRUE(store.Commit());
  }
  int Stored(const std::string& key) const {
    // Opens the file afresh, so it sees what the finished game saved. -1 means the key is missing,
    // which differs from a stored 0.
    return engine::PreferenceStore(prefs().string()).GetInt(key, -1);
  }

  // The lines of `log` that contain one of `marks`, in order, each shortened to its mark.
  static std::vector<std::string> Trace(const std::string& log,
                                        const std::vector<std::string>& marks) {
    std::vector<std::string> found;
    size_t start = 0;
    // Walks line by line and also takes a last line that has no line break.
    while (start < log.size()) {
      size_t end = log.find('\n', start);
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(start, end - start);
      for (const std::string& mark : marks) {
        // A line with two of the marks adds both, in the order of the marks list.
        if (line.find(mark) != std::string::npos) found.push_back(mark);
      }
      start = end + 1;
    }
    return found;
  }

  // Play writes settings out and replaces state, so state describes the latest run only.
  fs::path dir;
  nlohmann::json settings;
  nlohmann::json state;
};

// The leading ": " keeps "LoadingPrompt shown" from also matching inside "InterLoadingPrompt
// shown". No expected list holds the last mark, so a log line about a disabled or hidden target
// breaks the comparison in tests that use the full list.
const std::vector<std::string> kMarks = {": LoadingPrompt shown",
                                         ": LoadingPrompt closed",
                                         "video shown",
                                         "SorryPrompt shown",
                                         "SorryPrompt closed",
                                         "VideoAddCongoPrompt shown",
                                         "VideoAddCongoPrompt closed",
                                         "InterLoadingPrompt shown",
                                         "InterLoadingPrompt closed",
                                         "interstitial shown",
                                         "banner shown",
                                         "is disabled or hidden"};

// The menus put up their banner on their own while a video plays; these leave it out.
const std::vector<std::string> kPromptMarks = [] {
  std::vector<std::string> marks = kMarks;
  std::erase(marks, "banner shown");
  return marks;
}();

// The call at second 1 leads through the loading panel and the video to the congratulation panel,
// whose OK is clicked at second 4. The dump at 4.9 therefore shows the money after the
// confirmation.
TEST_F(AdsTest, AWatchedVideoPaysFiftyOnceItsPanelIsConfirmed) {
  const std::string log = Play(
      "1 call Rate_Us onVideoAddCalling\n"
      "4 click Rate_Us/VideoAddCongoPrompt/Panel/OK\n",
      5);
  EXPECT_EQ(
      Trace(log, kMarks),
      (std::vector<std::string>{": LoadingPrompt shown", ": LoadingPrompt closed", "video shown",
                                "VideoAddCongoPrompt shown", "VideoAddCongoPrompt closed"}))
      << log;
  const int money = state["currentMoney"].get<int>();
  // The next start reads the money back from the progress.
  std::string again;
  // A second process shares only the preferences file with the first, so equal money proves that
  // the payment was saved and not just held in memory.
  ASSERT_EQ(RunTaxi({"--headless", "--scene", "Scene_Game", "--frames", "2", "--prefs",
                     prefs().string(), "--dump-state", (dir / "again.json").string()},
                    &again),
            0);
  std::ifstream in(dir / "again.json");
  EXPECT_EQ(nlohmann::json::parse(in)["currentMoney"].get<int>(), money);
  // 1000 is the starting money of a fresh preferences file.
  EXPECT_EQ(money, 1000 + 50);
}

// The watch-video buttons of the main menu and the garage reach the run-long Rate_Us: loading
// panel, video, congratulation panel, and its OK pays 50 into the saved progress.
TEST_F(AdsTest, TheMenusWatchVideoButtonsPayFiftyOnConfirmation) {
  struct Case {
    const char* scene;
    const char* press;
  } cases[] = {{"Scene_MainMenu", "click \"UI Root/MainMenu/Button_Video\""},
               {"Scene_Garage", "call \"UI Root\" Watch_Video"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Without this the garage case would start with the 1050 left by the main menu case.
    fs::remove(prefs());
    // The extra dump at 3.5 falls between the end of the video and the click on OK at 4, so it
    // catches the money before confirmation.
    const std::string log = Play(std::string("1 ") + c.press +
                                     "\n"
                                     "3.5 dump " +
                                     (dir / "before.json").string() +
                                     "\n"
                                     "4 click Rate_Us/VideoAddCongoPrompt/Panel/OK\n",
                                 5, c.scene);
    EXPECT_EQ(
        Trace(log, kPromptMarks),
        (std::vector<std::string>{": LoadingPrompt shown", ": LoadingPrompt closed", "video shown",
                                  "VideoAddCongoPrompt shown", "VideoAddCongoPrompt closed"}))
        << log;
    std::ifstream before(dir / "before.json");
    EXPECT_EQ(nlohmann::json::parse(before)["currentMoney"].get<int>(), 1000);  // not yet
    EXPECT_EQ(state["scene"], c.scene);
    EXPECT_EQ(state["currentMoney"].get<int>(), 1000 + 50);
    // The dump shows the running game's value and this the saved one; both must hold the payment.
    EXPECT_EQ(Stored("currentMoney"), 1000 + 50);
  }
}

TEST_F(AdsTest, InTheMainMenuEveryNetworkFailingEndsOnTheSorryPanel) {
  // All three networks must refuse, since one that still fills would show its video instead of the
  // sorry panel.
  for (const char* network : {"service", "zone", "placement"}) Fail(network, "video");
  const std::string log = Play(
      "1 click \"UI Root/MainMenu/Button_Video\"\n"
      "3 click AdPrompts/SorryPrompt/Panel/OK\n",
      4, "Scene_MainMenu");
  EXPECT_EQ(Trace(log, kPromptMarks),
            (std::vector<std::string>{": LoadingPrompt shown", ": LoadingPrompt closed",
                                      "SorryPrompt shown", "SorryPrompt closed"}))
      << log;
  // The panel was confirmed too, so this also shows that the sorry panel's OK pays nothing.
  EXPECT_EQ(state["currentMoney"].get<int>(), 1000);
}

// A player who has given the consent starts the game: the splash passes at once and the main
// menu's banner goes up once the ad service is ready; a bought "remove ads" keeps it away.
TEST_F(AdsTest, TheMainMenuShowsItsBannerUnlessAdsAreRemoved) {
  for (bool removeAds : {false, true}) {
    SCOPED_TRACE(removeAds);
    // Each round starts from an empty file, so the purchase cannot leak between them.
    fs::remove(prefs());
    Store({{"FirstTimeEntry", 1}, {"PrivacyPolicy", 0}});
    if (removeAds) Store({{"isRemoveAds", 1}});  // the key alone is the purchase
    // The empty scene name starts the game from its beginning, and the empty script leaves just
    // the dump. Reaching the main menu within four seconds thus needs no input.
    const std::string log = Play("", 4, "");
    EXPECT_EQ(state["scene"], "Scene_MainMenu");
    EXPECT_EQ(Trace(log, {"banner shown"}),
              removeAds ? std::vector<std::string>{} : std::vector<std::string>{"banner shown"})
        << log;
  }
}

TEST_F(AdsTest, WithEveryNetworkFailingTheSorryPanelOpens) {
  for (const char* network : {"service", "zone", "placement"}) Fail(network, "video");
  // Same outcome as from the main menu, but here Rate_Us is called directly in the game scene, and
  // the full mark list also rules out a banner.
  const std::string log = Play(
      "1 call Rate_Us onVideoAddCalling\n"
      "3 click AdPrompts/SorryPrompt/Panel/OK\n",
      4);
  EXPECT_EQ(Trace(log, kMarks),
            (std::vector<std::string>{": LoadingPrompt shown", ": LoadingPrompt closed",
                                      "SorryPrompt shown", "SorryPrompt closed"}))
      << log;
  EXPECT_EQ(state["currentMoney"].get<int>(), 1000);
}

TEST_F(AdsTest, GameOverShowsAnInterstitialOnceANetworkFills) {
  // Only the first network refuses, so the game has to move on to another for the interstitial to
  // appear.
  Fail("service", "interstitial");
  const std::string log = Play("1 call \"UI Root\" SetGameOver\n", 3);
  EXPECT_EQ(Trace(log, kMarks),
            (std::vector<std::string>{"InterLoadingPrompt shown", "InterLoadingPrompt closed",
                                      "interstitial shown"}))
      << log;
  // The mark alone does not name the network; this line proves that the zone network stepped in.
  EXPECT_NE(log.find("Zone network interstitial shown"), std::string::npos) << log;
}

TEST_F(AdsTest, RemoveAdsShowsNoBannerAndNoInterstitial) {
  {
    // The inner scope closes the store before the game opens the same file.
    engine::PreferenceStore store(prefs().string());
    store.SetInt("isRemoveAds", 1);
    ASSERT_TRUE(store.Commit());
  }
  const std::string log = Play(
      "1 call AdEngine UnHideAds\n"
      "2 call AdEngine UnHideAds\n"
      "3 call \"UI Root\" SetGameOver\n",
      5);
  // An empty trace would also result from a script that never triggers an ad, which is why the run
  // without the purchase follows.
  EXPECT_EQ(Trace(log, {"banner shown", "interstitial shown"}), std::vector<std::string>{}) << log;
  // The same script without the purchase shows both.
  fs::remove(prefs());
  const std::string withAds = Play(
      "1 call AdEngine UnHideAds\n"
      "2 call AdEngine UnHideAds\n"
      "3 call \"UI Root\" SetGameOver\n",
      5);
  // The two UnHideAds calls leave a single banner line in the log.
  EXPECT_EQ(Trace(withAds, {"banner shown", "interstitial shown"}),
            (std::vector<std::string>{"banner shown", "interstitial shown"}))
      << withAds;
}

TEST_F(AdsTest, TheAdServersListsChooseTheNetworks) {
  engine::testing::LocalWebServer adServer;
  // The handlers run on the server's threads, so access to forms goes through this mutex.
  std::mutex mutex;
  std::vector<std::string> forms;
  auto list = [&](const char* body) {
    // body is captured by value because the parameter is gone once list returns; the text it
    // points to is a literal and stays.
    return [&, body](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(mutex);
      // Joining path and body with "?" lets the later check for "?id=" prove that the body starts
      // with the id field.
      forms.push_back(request.path + "?" + request.body);
      response.set_content(body, "text/plain");
    };
  };
  adServer.server().Post("/sdk/banner.aspx", list("6#4"));
  adServer.server().Post("/sdk/inter.aspx", list("6#3~1"));
  adServer.server().Post("/sdk/reward.aspx", list("garbage"));
  // This GET is not recorded, so only the three list requests are counted below.
  adServer.server().Get("/android/jsads1.aspx", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("ok", "text/plain");
  });
  adServer.Start();
  // Set before Play, so the game asks this server for its lists.
  settings["adServer"]["baseUrl"] = adServer.Url("/");
  const std::string log = Play(
      "2 call AdEngine UnHideAds\n"
      "3 call \"UI Root\" SetGameOver\n"
      "4 call Rate_Us onVideoAddCalling\n",
      5);
  // Banners [4]: the zone network's strip; interstitials [6, 3]: the placement network's;
  // videos: an unreadable answer leaves an empty list, so no video is asked for at all.
  EXPECT_EQ(Trace(log, kMarks),
            (std::vector<std::string>{"banner shown", "InterLoadingPrompt shown",
                                      "InterLoadingPrompt closed", "interstitial shown"}))
      << log;
  // The trace shows that ads appeared, and these two lines show that the networks were those the
  // lists named.
  EXPECT_NE(log.find("Zone network banner shown at the bottom"), std::string::npos) << log;
  EXPECT_NE(log.find("Placement network interstitial shown"), std::string::npos) << log;
  std::lock_guard<std::mutex> lock(mutex);
  // An ASSERT, because the loop below would pass without checking anything if no request had
  // arrived.
  ASSERT_EQ(forms.size(), 3u);
  for (const std::string& form : forms) {
    EXPECT_NE(form.find("?id="), std::string::npos) << form;
    // Matching the fields as one run of text also fixes their order, not just their presence.
    EXPECT_NE(form.find("&AppId=4127&appver=1.0&osver="), std::string::npos) << form;
    EXPECT_NE(form.find("&appname=Taxi&language="), std::string::npos) << form;
  }
}

}  // namespace
