#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <thread>

#include "server/LinkPages.h"
#include "server/ServerConfig.h"
#include "server/SqliteScoreStore.h"
#include "server/TaxiServer.h"
#include "tests/engine/services/TempDirectory.h"

namespace server {
namespace {

// taxi-server's routes on a free loopback port, with the shipped configuration.
class TaxiServerTest : public ::testing::Test {
 protected:
  TaxiServerTest()
      : store(folder.File("scores.sqlite")),
        taxi(store, ServerConfig::Load(TAXI_SOURCE_DIR "/assets/server/taxi-server.json")) {
    taxi.Install(http);
    LinkPages::Load(TAXI_SOURCE_DIR "/assets/server/taxi-server.json").Install(http);
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TaxiServerTest() override {
    http.stop();
    thread.join();
  }

  httplib::Result Post(const std::string& path, const httplib::Params& form) {
    httplib::Client client("127.0.0.1", port);
    return client.Post(path.c_str(), form);
  }
  // Runs a command and gives what it printed.
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::array<char, 512> buffer;
      while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
      pclose(pipe);
    }
    return out;
  }
  static httplib::Params Submission(const std::string& uid, const std::string& score,
                                    const std::string& name = "Ann") {
    return {{"gameid", "1093"},
            {"name", name},
            {"score", score},
            {"iconid", "3"},
            {"star", "4"},
            {"uid", uid},
            {"date", "12/23/2026 1:05:09 PM"}};
  }

  engine::testing::TempDirectory folder;
  SqliteScoreStore store;
  TaxiServer taxi;
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

TEST_F(TaxiServerTest, CurlPostsAScoreAndReadsTheRankingBack) {
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/games/";
  const std::string post =
      Run("curl -s -d gameid=1093 -d name=Ann -d score=1200 -d iconid=3 -d star=5 -d uid=dev-1 "
          "--data-urlencode 'date=12/23/2026 1:05:09 PM' " +
          base + "savescore.aspx");
  EXPECT_EQ(post, "1");
  Run("curl -s -d gameid=1093 -d name=Bo -d score=1500 -d iconid=1 -d star=5 -d uid=dev-2 "
      "--data-urlencode 'date=12/23/2026 2:00:00 PM' " +
      base + "savescore.aspx");
  EXPECT_EQ(Run("curl -s -d gameid=1093 -d uid=dev-1 " + base + "getscore.aspx"),
            "1500##Bo##5##1##dev-2##LAN##LAN##12/23/2026 2:00:00 PM######"
            "1200##Ann##5##3##dev-1##LAN##LAN##12/23/2026 1:05:09 PM###");
}

TEST_F(TaxiServerTest, AnEmptyRankingIsNA) {
  auto res = Post("/games/getscore.aspx", {{"gameid", "1093"}, {"uid", "x"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "NA");
}

TEST_F(TaxiServerTest, BadSubmissionsAreRefusedAndStoreNothing) {
  struct Case {
    const char* what;
    const char* field;
    std::string value;
  };
  const Case cases[] = {
      {"score not a number", "score", "12a"},
      {"negative score", "score", "-5"},
      {"score too long", "score", std::string(19, '9')},
      {"avatar out of range", "iconid", "11"},
      {"star out of range", "star", "0"},
      {"name too long", "name", std::string(33, 'n')},
      {"uid with a separator", "uid", "a##b"},
      {"empty uid", "uid", ""},
      {"date too long", "date", std::string(41, '1')},
      {"game id not a token", "gameid", "1093'--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Params form = Submission("dev-1", "10");
    form.erase(c.field);
    form.emplace(c.field, c.value);
    auto res = Post("/games/savescore.aspx", form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
  }
  httplib::Params missing = Submission("dev-1", "10");
  missing.erase("date");
  EXPECT_EQ(Post("/games/savescore.aspx", missing)->status, 400);
  EXPECT_TRUE(store.Ranking("1093", 10).empty());

  httplib::Client client("127.0.0.1", port);
  auto huge = client.Post("/games/savescore.aspx", std::string(64 * 1024, 'x'),
                          "application/x-www-form-urlencoded");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
}

TEST_F(TaxiServerTest, NamesCannotSplitARecord) {
  ASSERT_EQ(Post("/games/savescore.aspx", Submission("dev-1", "10", "A##B,C\n"))->status, 200);
  auto res = Post("/games/getscore.aspx", {{"gameid", "1093"}, {"uid", "dev-1"}});
  EXPECT_EQ(res->body, "10##A  B C ##4##3##dev-1##LAN##LAN##12/23/2026 1:05:09 PM###");
}

TEST_F(TaxiServerTest, AdListsAndStartUpCheck) {
  const httplib::Params form = {{"id", "dev"},          {"AppId", "1234"}, {"appver", "1.0"},
                                {"osver", "Linux"},     {"model", "PC"},   {"appname", "Taxi"},
                                {"language", "English"}};
  EXPECT_EQ(Post("/sdk/banner.aspx", form)->body, "4#3");
  EXPECT_EQ(Post("/sdk/inter.aspx", form)->body, "6#3#4~1");
  EXPECT_EQ(Post("/sdk/reward.aspx", form)->body, "3#6#4");
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/android/jsads1.aspx")->body, "OK");
}

TEST_F(TaxiServerTest, PromotionListPointsAtIconsItServes) {
  auto list = Post(
      "/links/iconads.aspx",
      {{"id", "8982"}, {"imei", "0051803348435"}, {"aid", "33548690289"}, {"adid", "8662408"}});
  ASSERT_TRUE(list);
  const std::string here = "http://127.0.0.1:" + std::to_string(port) + "/links/";
  const std::string base = here + "icons/";
  EXPECT_EQ(list->body.rfind(base + "city_racer.png#" + here + "friendlink.aspx?id=1053", 0), 0u)
      << list->body;
  EXPECT_NE(list->body.find("##" + base + "bus_driver.png#"), std::string::npos);

  httplib::Client client("127.0.0.1", port);
  auto icon = client.Get("/links/icons/city_racer.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->status, 200);
  EXPECT_EQ(icon->body.substr(1, 3), "PNG");
  EXPECT_EQ(client.Get("/links/icons/taxi-server.json")->status, 404) << "only listed icons";
  EXPECT_EQ(client.Get("/links/icons/..%2Ftaxi-server.json")->status, 404);
}

// Every link of the game that plays against this server opens one of its pages: the maker's
// page (share, rate, more games) and a page for each promoted game's tile, built-in or listed.
TEST_F(TaxiServerTest, EveryGameLinkHasAPageHere) {
  httplib::Client client("127.0.0.1", port);
  auto maker = client.Get("/links/maker.aspx");
  ASSERT_TRUE(maker);
  EXPECT_EQ(maker->status, 200);
  EXPECT_NE(maker->body.find("<h1>Trevalon Games</h1>"), std::string::npos) << maker->body;
  EXPECT_NE(maker->body.find("href=\"friendlink.aspx?id=1015\""), std::string::npos);
  for (const char* id : {"1053", "1015", "1048"}) {
    auto page = client.Get((std::string("/links/friendlink.aspx?id=") + id).c_str());
    ASSERT_TRUE(page) << id;
    EXPECT_EQ(page->status, 200) << id;
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  }
  EXPECT_EQ(client.Get("/links/friendlink.aspx?id=9")->status, 404);
  EXPECT_EQ(client.Get("/links/friendlink.aspx")->status, 404);
}

TEST(LinkPagesTest, TextsAreEscapedAndIdsAreNumbers) {
  EXPECT_EQ(LinkPages::Html({"<b>A&B</b>", "\"x\" 'y'"}).find("<b>"), std::string::npos);
  EXPECT_NE(LinkPages::Html({"<b>A&B</b>", ""}).find("&lt;b&gt;A&amp;B&lt;/b&gt;"),
            std::string::npos);
  engine::testing::TempDirectory folder;
  const std::string path = folder.File("bad.json");
  std::ofstream(path) << R"({"pages": {"games": {"../x": {"title": "X"}}}})";
  EXPECT_THROW(LinkPages::Load(path), std::runtime_error);
}

TEST(ServerConfigTest, RejectsFilesThatWouldBreakTheAnswers) {
  engine::testing::TempDirectory folder;
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "{"},
      {"icon path", R"({"promotion": {"games": [{"icon": "../x.png", "link": "https://a"}]}})"},
      {"link separator", R"({"promotion": {"games": [{"icon": "a.png", "link": "https://a#b"}]}})"},
      {"long country", R"({"scores": {"country": "Atlantis"}})"},
      {"limit", R"({"scores": {"rankingLimit": 0}})"},
  };
  for (auto [what, text] : cases) {
    SCOPED_TRACE(what);
    const std::string path = folder.File("config.json");
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
    EXPECT_THROW(ServerConfig::Load(path), std::runtime_error);
  }
  EXPECT_THROW(ServerConfig::Load(folder.File("missing.json")), std::runtime_error);
}

}  // namespace
}  // namespace server
