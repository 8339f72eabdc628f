// The score board and the ranking view against a real taxi-server, and against local servers
// that misbehave on purpose.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/ui/UIButton.h"
#include "engine/ui/UIInput.h"
#include "game/leaderboard/ScoreUI.h"
#include "tests/engine/services/LocalWebServer.h"
#include "tests/engine/services/TempDirectory.h"
#include "tests/game/leaderboard/LeaderboardFixture.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to pass the environment
// on.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// A loopback port on which nothing listens: bound once, then closed.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero from the initialiser, so the system picks a free one, and getsockname
  // then reads back which.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// taxi-server as players run it, on a free loopback port with its own SQLite file.
class TaxiServerProcess {
 public:
  // Asks for port 0 and learns the real one from the port file, polling up to 400 times at 10 ms,
  // about 4 s. If the spawn fails or no number appears, port() stays 0, which callers must check.
  explicit TaxiServerProcess(const engine::testing::TempDirectory& folder) {
    const std::string portFile = folder.File("port");
    const std::string db = folder.File("scores.sqlite");
    std::vector<std::string> args = {TAXI_SERVER_BINARY, "--port", "0", "--port-file",
                                     portFile,           "--db",   db};
    std::vector<char*> argv;
    // These pointers refer into the strings of args, which must stay unchanged until the spawn has
    // returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TAXI_SERVER_BINARY, nullptr, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      return;
    }
    for (int i = 0; i < 400 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      // A missing or empty file leaves port_ at 0, so the loop sleeps and opens it afresh.
      if (!(in >> port_)) std::this_thread::sleep_for(10ms);
    }
  }
  ~TaxiServerProcess() {
    // The guard matters because kill with -1 would signal every process the user may reach.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits until the server has really ended, so it leaves no zombie and no longer uses the
    // folder, which the fixture removes later.
    waitpid(pid_, &status, 0);
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

class LeaderboardEndToEnd : public LeaderboardFixture {
 protected:
  // Runs after the base fixture's constructor, so it overrides the HTTP client set up there. The
  // http pointer is cleared as well, so that nothing goes on using the replaced one.
  LeaderboardEndToEnd() {
    engine::Http::SetCurrent(nullptr);  // the real client
    http = nullptr;
  }
  // Starts from a fresh Settings object, so each call replaces the whole current set and not just
  // the two keys.
  void PointAt(const std::string& base, float timeoutSeconds = 5) {
    engine::Settings settings;
    settings.Set("scoreServer.baseUrl", base);
    settings.Set("scoreServer.timeoutSeconds", static_cast<double>(timeoutSeconds));
    engine::Settings::SetCurrent(settings);
  }
  // Runs frames, as the game does, until `done` holds; gives the number of frames run.
  int RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    // Running out of time is not reported as a failure here; callers have to check the state they
    // waited for.
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    int frames = 0;
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      engine::Http::Current().Poll();
      world.Frame(0.02f);
      ++frames;
      std::this_thread::sleep_for(2ms);
    }
    return frames;
  }
  void Submit(const std::string& uid, int highScore, const std::string& name) {
    device->uid = uid;
    // Cleared before the scene loads, so a second submission does not start with what the first
    // left under this key.
    engine::PlayerPrefs::DeleteKey("NameId");
    taxi::Controller_StaticValues::highScore = highScore;
    world.LoadSceneNow("Scene_SubmitScore");
    world.Frame(0.02f);
    world.Find("NameSprite")->GetComponent<engine::UIInput>()->SetValue(name);
    world.Find("SubmitButton")->GetComponent<engine::UIButton>()->Click();
    // This relies on the click putting up the "Submitting Score..." text before it returns.
    // Otherwise the condition would hold at once and no frame would run.
    RunUntil([this] { return Label("NoticeBoardText") != "Submitting Score..."; });
  }
  // Waits for either outcome, an answered request or a failed one, so the caller must check which
  // flag is set. The returned pointer belongs to the loaded scene and must not be used after the
  // next load.
  taxi::ScoreUI* OpenRanking(const std::string& uid) {
    device->uid = uid;
    world.LoadSceneNow("Scene_Leaderboard");
    auto* ui = world.Find("UI Root")->GetComponent<taxi::ScoreUI>();
    RunUntil([ui] { return ui->AllClickEvent || ui->ResponseFail; });
    return ui;
  }
  void Click(const std::string& button) {
    world.Find("UI Root/" + button)->GetComponent<engine::UIButton>()->Click();
  }

  engine::testing::TempDirectory folder;
};

TEST_F(LeaderboardEndToEnd, SubmittedScoresRankOnTheServer) {
  TaxiServerProcess server(folder);
  ASSERT_GT(server.port(), 0) << "taxi-server started";
  PointAt(server.base());

  // The lower score goes in first, so the order expected below must come from ranking and not from
  // arrival.
  Submit("device-1", 900, "Ann");
  EXPECT_EQ(Label("NoticeBoardText"), "Submit Score Successfully!!!");
  Submit("device-2", 3400, "Bo");
  EXPECT_EQ(Label("NoticeBoardText"), "Submit Score Successfully!!!");

  taxi::ScoreUI* ui = OpenRanking("device-1");
  ASSERT_TRUE(ui->AllClickEvent);
  ASSERT_EQ(ui->DL, 2);
  // Today's world ranking: the better player first, the player's own row highlighted.
  EXPECT_EQ(Label("Name_0"), "Bo");
  EXPECT_EQ(Label("Score_0"), "3400");
  EXPECT_EQ(Label("Score_1"), "900");
  EXPECT_EQ(Label("Name_1"), "Ann");
  // Row names count from 0 but the shown rank counts from 1, so row 1 reads "2".
  EXPECT_EQ(Label("Number_1"), "2");
  // The view was opened as device-1, which is Ann, so her second row is the selected one.
  EXPECT_EQ(SpriteName("Strip_1"), "strip_selected");
  EXPECT_EQ(SpriteName("Strip_0"), "strip_unselected");
  EXPECT_EQ(Label("Country_1"), "LAN");
  EXPECT_FALSE(Active("Star_5_1")) << "900 sent four stars";

  // No frames run after this click, so the rows must be in place as soon as it returns.
  Click("Top10Players");
  EXPECT_TRUE(Active("Strip_0"));
  EXPECT_TRUE(Active("Strip_1"));
  EXPECT_EQ(Label("Name_0"), "Bo");
  EXPECT_EQ(Label("Name_1"), "Ann");
  engine::Http::SetCurrent(nullptr);  // closes kept-alive connections before the server stops
}

TEST_F(LeaderboardEndToEnd, MisbehavingServersShowTheNotices) {
  engine::testing::LocalWebServer bad;
  auto& s = bad.server();
  s.Post("/slow/games/getscore.aspx", [&bad](const httplib::Request&, httplib::Response& res) {
    // Ten seconds far outlast the client's 1 s timeout set below, so the client has to give up
    // before this answer comes.
    bad.Hold(10s);
    res.set_content("NA", "text/plain");
  });
  s.Post("/slow/games/savescore.aspx", [&bad](const httplib::Request&, httplib::Response& res) {
    bad.Hold(10s);
    res.set_content("1", "text/plain");
  });
  for (const char* path : {"/fail/games/getscore.aspx", "/fail/games/savescore.aspx"}) {
    s.Post(path, [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("Internal Server Error", "text/plain");
    });
  }
  s.Post("/garbage/games/getscore.aspx", [](const httplib::Request&, httplib::Response& res) {
    static const char garbage[] = "\x01\xff###\x00##garbage";
    // The explicit length keeps the bytes after the embedded zero; a string built from the pointer
    // alone would stop there. The subtraction drops the literal's own terminator.
    res.set_content(std::string(garbage, sizeof garbage - 1), "text/plain");
  });
  s.Post("/huge/games/getscore.aspx", [](const httplib::Request&, httplib::Response& res) {
    // 8 << 20 is 8388608 characters, a body that the cases below expect to end as a failed
    // request.
    res.set_content(std::string(8 << 20, '#'), "text/plain");
  });
  bad.Start();
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";

  struct Case {
    std::string base;
    const char* ranking;  // the ranking view's notice
  };
  // Only the garbage reply arrives as a normal answer without usable rows, hence "No Record
  // Found". Refusal, timeout, status 500 and the oversized body all lead to the retry notice.
  const Case cases[] = {
      {refused, "Please try again later."},
      {bad.Url("/slow/"), "Please try again later."},
      {bad.Url("/fail/"), "Please try again later."},
      {bad.Url("/garbage/"), "No Record Found"},
      {bad.Url("/huge/"), "Please try again later."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    PointAt(c.base, 1);
    world.LoadSceneNow("Scene_Leaderboard");
    auto* ui = world.Find("UI Root")->GetComponent<taxi::ScoreUI>();
    const int frames = RunUntil([ui] { return ui->AllClickEvent || ui->ResponseFail; });
    EXPECT_EQ(Label("NoticeBoardText"), c.ranking);
    if (c.base.find("/slow/") != std::string::npos) {
      // With at least 2 ms of sleep per pass, a 1 s timeout leaves room for up to about 500
      // frames. A frame that blocked on the request would keep the count near one.
      EXPECT_GT(frames, 50) << "frames kept running while the server said nothing";
    }
  }
  // The garbage and huge prefixes have no savescore route, so only these three bases apply to
  // submitting.
  for (const std::string& base : {refused, bad.Url("/slow/"), bad.Url("/fail/")}) {
    SCOPED_TRACE(base);
    PointAt(base, 1);
    Submit("device-1", 900, "Ann");
    EXPECT_EQ(Label("NoticeBoardText"), "Please try after sometime...");
    EXPECT_TRUE(Active("OkName"));
  }
  // The client goes before the local server, which is destroyed when this scope ends.
  engine::Http::SetCurrent(nullptr);
}

}  // namespace
