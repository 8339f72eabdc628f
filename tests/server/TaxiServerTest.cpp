/*
 * Runs the score server in process on a free loopback port and talks to it as real clients do:
 * through curl, an HTTP library and raw sockets. LiveServer puts the routes behind the connection
 * gate and serves them from a thread of its own, and TaxiServerTest adds a SQLite store that the
 * tests can also read and fill directly. Fixtures derived from it change only the configuration,
 * to reach limits in a few requests or to trust a proxy. RawClient sends what a proper HTTP client
 * would not, from a source address of its choice. The last fixture repeats key checks on
 * PostgreSQL and takes the database away in between.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

#include "game/leaderboard/DeviceIdHash.h"
#include "game/leaderboard/ScoreRecords.h"
#include "server/GatedHttpServer.h"
#include "server/LinkPages.h"
#include "server/PostgresScoreStore.h"
#include "server/ServerConfig.h"
#include "server/SqliteScoreStore.h"
#include "server/TaxiServer.h"
#include "tests/engine/services/TempDirectory.h"
#include "tests/server/PostgresSchema.h"

namespace server {
namespace {

// Read from the source tree, so the tests see the limits and texts that are deployed; a change to
// that file can change the answers expected here.
ServerConfig Shipped() {
  return ServerConfig::Load(TAXI_SOURCE_DIR "/assets/server/taxi-server.json");
}

// taxi-server's routes behind its connection gate on a free loopback port.
class LiveServer {
 public:
  // Routes are installed before the port opens, so no request can meet a half-built server. Port 0
  // lets the system choose, and Bind returns the choice. The constructor then waits until the
  // server runs, so tests can connect at once and the destructor's stop() meets a running server.
  LiveServer(ScoreStore& store, ServerConfig config)
      : taxi(store, config), http(config.connections) {
    taxi.Install(http);
    LinkPages::Load(TAXI_SOURCE_DIR "/assets/server/taxi-server.json").Install(http);
    port = http.Bind("127.0.0.1", 0);
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes the listening call return. The join must come before the members go, since
  // destroying a thread that is still joinable ends the process.
  ~LiveServer() {
    http.stop();
    thread.join();
  }
  // Uses a new connection for every call. The result is empty when no answer came, so callers test
  // it before reading.
  httplib::Result Post(const std::string& path, const httplib::Params& form) {
    httplib::Client client("127.0.0.1", port);
    return client.Post(path.c_str(), form);
  }

  TaxiServer taxi;
  GatedHttpServer http;
  std::thread thread;
  int port = 0;
};

// The shipped configuration on a SQLite file of the test's own.
class TaxiServerTest : public ::testing::Test {
 protected:
  // The initialisers run in the order the members are declared: folder, store, server, port.
  // Destruction runs backwards, so the server stops before its store closes and the store closes
  // before the folder goes.
  explicit TaxiServerTest(ServerConfig config = Shipped())
      : store(folder.File("scores.sqlite")), live(store, std::move(config)), port(live.port) {}

  httplib::Result Post(const std::string& path, const httplib::Params& form) {
    return live.Post(path, form);
  }
  // Runs a command and gives what it printed.
  static std::string Run(const std::string& command) {
    std::string out;
    // If the command cannot be started the result stays empty, which fails the caller's
    // comparison.
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::array<char, 512> buffer;
      while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
      pclose(pipe);
    }
    return out;
  }
  // A submission the server accepts as it stands; the refusal tests spoil one field of it at a
  // time.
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
  // Gives the raw body. "no answer" stands in for a failed request, so a comparison fails with a
  // readable text instead of a crash.
  std::string Ranking(const std::string& uid) {
    auto res = Post("/games/getscore.aspx", {{"gameid", "1093"}, {"uid", uid}});
    return res ? res->body : "no answer";
  }

  engine::testing::TempDirectory folder;
  SqliteScoreStore store;
  LiveServer live;
  int port = 0;
};

TEST_F(TaxiServerTest, CurlPostsAScoreAndReadsTheRankingBack) {
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/games/";
  // The date is URL-encoded because it holds spaces; the other values go out as they are.
  const std::string post =
      Run("curl -s -d gameid=1093 -d name=Ann -d score=1200 -d iconid=3 -d star=5 -d uid=dev-1 "
          "--data-urlencode 'date=12/23/2026 1:05:09 PM' " +
          base + "savescore.aspx");
  EXPECT_EQ(post, "1");
  Run("curl -s -d gameid=1093 -d name=Bo -d score=1500 -d iconid=1 -d star=5 -d uid=dev-2 "
      "--data-urlencode 'date=12/23/2026 2:00:00 PM' " +
      base + "savescore.aspx");
  // The device ids only as their hashes; after the eight fields, the rank today, this week and
  // this month.
  EXPECT_EQ(Run("curl -s -d gameid=1093 -d uid=dev-1 " + base + "getscore.aspx"),
            "1500##Bo##5##1##" + taxi::DeviceIdHash::Of("dev-2") +
                "##LAN##LAN##12/23/2026 2:00:00 PM##1##1##1######"
                "1200##Ann##5##3##" +
                taxi::DeviceIdHash::Of("dev-1") + "##LAN##LAN##12/23/2026 1:05:09 PM##2##2##2###");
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
  // Each case breaks one field. Nineteen nines exceed the largest signed 64-bit number, about
  // 9.22e18, and a name of 17 is one over the 16 that NamesFollowTheBoardsRule accepts.
  const Case cases[] = {
      {"score not a number", "score", "12a"},
      {"negative score", "score", "-5"},
      {"score too long", "score", std::string(19, '9')},
      {"avatar out of range", "iconid", "11"},
      {"star out of range", "star", "0"},
      {"name too long", "name", std::string(17, 'n')},
      {"name not UTF-8", "name", "Ann\xff"},
      {"uid with a separator", "uid", "a##b"},
      {"empty uid", "uid", ""},
      {"date too long", "date", std::string(41, '1')},
      {"game id not a token", "gameid", "1093'--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Params form = Submission("dev-1", "10");
    // The form is a multimap: without the erase, the bad value would be sent next to the good one
    // instead of replacing it.
    form.erase(c.field);
    form.emplace(c.field, c.value);
    auto res = Post("/games/savescore.aspx", form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
  }
  httplib::Params missing = Submission("dev-1", "10");
  // A missing date is refused, while an empty one is accepted in
  // EmptyNamesAndDatesKeepTheRecordWhole.
  missing.erase("date");
  EXPECT_EQ(Post("/games/savescore.aspx", missing)->status, 400);
  EXPECT_TRUE(store.Ranking("1093", 10).empty());

  httplib::Client client("127.0.0.1", port);
  auto huge = client.Post("/games/savescore.aspx", std::string(64 * 1024, 'x'),
                          "application/x-www-form-urlencoded");
  // The client must be able to read the refusal, not just find its connection dropped halfway
  // through the upload.
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
}

TEST_F(TaxiServerTest, NamesCannotSplitARecord) {
  ASSERT_EQ(Post("/games/savescore.aspx", Submission("dev-1", "10", "A##B,C\n"))->status, 200);
  auto res = Post("/games/getscore.aspx", {{"gameid", "1093"}, {"uid", "dev-1"}});
  // Each #, the comma and the line feed became one space, so "A##B,C\n" reads "A  B C " and the
  // field count stays the same.
  EXPECT_EQ(res->body, "10##A  B C ##4##3##" + taxi::DeviceIdHash::Of("dev-1") +
                           "##LAN##LAN##12/23/2026 1:05:09 PM##1##1##1###");
}

TEST_F(TaxiServerTest, EmptyNamesAndDatesKeepTheRecordWhole) {
  httplib::Params form = Submission("dev-1", "10", "");
  // The date is removed first because emplace would otherwise add a second one next to it.
  form.erase("date");
  form.emplace("date", "");
  ASSERT_EQ(Post("/games/savescore.aspx", form)->status, 200);
  ASSERT_EQ(Post("/games/savescore.aspx", Submission("dev-2", "5", ""))->status, 200);
  // Left as they are, empty fields would put separators side by side, as in "10####4", which looks
  // like the end of a record. Splitting must still find two records.
  const std::vector<std::string> records = taxi::ScoreRecords::SplitRecords(Ranking("dev-1"));
  ASSERT_EQ(records.size(), 2u);
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    const std::vector<std::string> fields = taxi::ScoreRecords::Fields(record);
    // Eight stored fields and three ranks. Checking the star at 2 and the place at 5 shows that
    // nothing shifted after the empty name.
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[2], "4");
    EXPECT_EQ(fields[5], "LAN");
  }
  // 10 points beat 5, so dev-1 comes first. The caller passes its plain id although the record
  // holds only the hash.
  EXPECT_TRUE(taxi::ScoreRecords::IsOwnRecord(records[0], "dev-1"));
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
  // The port is picked at run time, so these addresses cannot come from the configuration file
  // alone.
  const std::string here = "http://127.0.0.1:" + std::to_string(port) + "/links/";
  const std::string base = here + "icons/";
  // rfind with position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(list->body.rfind(base + "city_racer.png#" + here + "friendlink.aspx?id=1053", 0), 0u)
      << list->body;
  EXPECT_NE(list->body.find("##" + base + "bus_driver.png#"), std::string::npos);

  httplib::Client client("127.0.0.1", port);
  auto icon = client.Get("/links/icons/city_racer.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->status, 200);
  // A PNG file begins with one non-text byte and then these three letters.
  EXPECT_EQ(icon->body.substr(1, 3), "PNG");
  EXPECT_EQ(client.Get("/links/icons/taxi-server.json")->status, 404) << "only listed icons";
  // %2F decodes to a slash, so this name points above the icons. It has to fail just like the
  // plain name that is not listed.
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
  // The first check shows that no raw tag gets through, the second that the text is still there in
  // escaped form.
  EXPECT_EQ(LinkPages::Html({"<b>A&B</b>", "\"x\" 'y'"}).find("<b>"), std::string::npos);
  EXPECT_NE(LinkPages::Html({"<b>A&B</b>", ""}).find("&lt;b&gt;A&amp;B&lt;/b&gt;"),
            std::string::npos);
  engine::testing::TempDirectory folder;
  const std::string path = folder.File("bad.json");
  // The id comes from the key of the object, and "../x" is no number, so Load throws instead of
  // setting up a page for it.
  std::ofstream(path) << R"({"pages": {"games": {"../x": {"title": "X"}}}})";
  EXPECT_THROW(LinkPages::Load(path), std::runtime_error);
}

TEST(ServerConfigTest, RejectsFilesThatWouldBreakTheAnswers) {
  engine::testing::TempDirectory folder;
  // Each text goes wrong in one way. A # inside a link matters because the promotion list uses
  // that character to separate an icon from its link.
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "{"},
      {"icon path", R"({"promotion": {"games": [{"icon": "../x.png", "link": "https://a"}]}})"},
      {"link separator", R"({"promotion": {"games": [{"icon": "a.png", "link": "https://a#b"}]}})"},
      {"long country", R"({"scores": {"country": "Atlantis"}})"},
      {"no workers", R"({"connections": {"workers": 0}})"},
      {"no header time", R"({"connections": {"headerSeconds": 0}})"},
      {"no submissions", R"({"submissions": {"perDevicePerMinute": 0}})"},
  };
  for (auto [what, text] : cases) {
    SCOPED_TRACE(what);
    const std::string path = folder.File("config.json");
    // Mode "w" empties the file, so each case replaces the one before.
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
    EXPECT_THROW(ServerConfig::Load(path), std::runtime_error);
  }
  EXPECT_THROW(ServerConfig::Load(folder.File("missing.json")), std::runtime_error);
}

TEST_F(TaxiServerTest, AnEntryOnlyImprovesAndTheAnswerNeverShowsADeviceId) {
  ASSERT_EQ(Post("/games/savescore.aspx", Submission("dev-1", "900", "Ann"))->body, "1");
  // Asked for by a device without an entry. The whole body is kept, so the loop notices a change
  // in any field, not just in the score.
  const std::string before = Ranking("someone");
  EXPECT_EQ(before.find("dev-1"), std::string::npos) << before;
  // 1 is lower and 900 is equal. Both get 200, so the sender cannot tell from the status that
  // nothing was stored.
  for (const char* score : {"1", "900"}) {
    SCOPED_TRACE(score);
    auto vandal = Post("/games/savescore.aspx", Submission("dev-1", score, "vandal"));
    ASSERT_TRUE(vandal);
    EXPECT_EQ(vandal->status, 200) << "accepted and ignored";
    EXPECT_EQ(Ranking("someone"), before);
  }
  ASSERT_EQ(Post("/games/savescore.aspx", Submission("dev-1", "950", "Ann"))->status, 200);
  EXPECT_EQ(Ranking("dev-1").rfind("950##Ann##", 0), 0u);
}

// The shipped configuration with limits small enough to pass in a handful of requests, and
// one-second deadlines that keep the timing tests short.
ServerConfig Tight() {
  ServerConfig config = Shipped();
  config.submissions.perDevicePerMinute = 3;
  config.submissions.perAddressPerMinute = 5;
  config.connections.headerSeconds = 1;
  config.connections.bodySeconds = 1;
  config.connections.idleSeconds = 1;
  config.connections.perAddress = 4;
  return config;
}

class TightServerTest : public TaxiServerTest {
 protected:
  TightServerTest() : TaxiServerTest(Tight()) {}
};

TEST_F(TightServerTest, SubmissionsBeyondTheLimitsAreTooManyRequests) {
  struct Case {
    const char* device;
    int status;
  };
  // The fourth "a" is refused and does not count for the address. Three from "a" plus "b" and "c"
  // make five, so "d" is refused on its first try; had the refusal counted, "c" would already have
  // been the sixth.
  const Case cases[] = {
      {"a", 200}, {"a", 200}, {"a", 200}, {"a", 429},  // the device's three a minute
      {"b", 200}, {"c", 200}, {"d", 429},              // the address's five a minute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    auto res = Post("/games/savescore.aspx", Submission(c.device, "10"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
  }
  // One entry each for "a", "b" and "c"; the refused "d" left none.
  EXPECT_EQ(store.Ranking("1093", 10).size(), 3u);
}

// A TCP connection to the server from a loopback address of the caller's choice (all of
// 127.0.0.0/8 is this machine), so that one test can be several clients.
class RawClient {
 public:
  // Binding before connecting fixes the source address; the local port stays 0, so the system
  // picks one. A failed connection is only noted in `connected_`, and Send then returns false.
  RawClient(const std::string& from, int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
  }
  ~RawClient() { close(fd_); }
  // A copy would hold the same descriptor, and the second destructor would close it again.
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // True only if every byte was taken. MSG_NOSIGNAL matters because the server may have closed
  // already, and the write would then raise SIGPIPE and end the test process.
  bool Send(const std::string& bytes) {
    return connected_ && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(bytes.size());
  }
  // What arrives until the server closes the connection or `seconds` pass.
  std::string ReadToClose(double seconds) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      // Waits in steps of 50 ms, so the time limit is checked again even when nothing arrives.
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // The marker lets a test tell a closed connection from one that is merely silent. A reset
      // ends up here too.
      if (n <= 0) return got + "<closed>";
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// The length must match the body: "gameid=1093" is 11 bytes, "&" one and "uid=abcd" 8, together
// 20. Sent whole, this is an ordinary request; only the test that sends it byte by byte makes it
// slow.
const std::string kSlowRequest =
    "POST /games/getscore.aspx HTTP/1.1\r\nHost: x\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 20\r\n\r\n"
    "gameid=1093&uid=abcd";

// Requests no game sends: the gate refuses each before a worker sees it.
TEST_F(TaxiServerTest, MalformedAndOversizedRequestsAreRefusedAtTheGate) {
  const std::string head = "POST /games/getscore.aspx HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  // Two lengths are refused even when they agree. The body over the limit is only announced and
  // never sent, so 413 has to come from the header alone.
  const Case cases[] = {
      {"a chunked body", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "411"},
      {"a length that is no number", head + "Content-Length: 12x\r\n\r\n", "400"},
      {"two lengths", head + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nx", "400"},
      {"a body over the limit", head + "Content-Length: 9000\r\n\r\n", "413"},
      {"headers over the limit", head + "X-Pad: " + std::string(17 * 1024, 'a') + "\r\n\r\n",
       "431"},
      {"no request line", std::string("\x01\xff garbage\r\n\r\n"), "400"},
  };
  for (const Case& c : cases) {
    RawClient client("127.0.0.1", port);
    ASSERT_TRUE(client.Send(c.request)) << c.name;
    // "HTTP/1.1 " is 9 characters and the status 3, hence 12.
    EXPECT_EQ(client.ReadToClose(3).substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.name;
  }
}

TEST_F(TightServerTest, SlowClientsHoldNoWorkerAndAreClosedAtTheirDeadline) {
  // Twenty clients on addresses of their own trickle a request a byte at a time, two hundred
  // more connect and say nothing; meanwhile a normal client is answered every time.
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawClient>("127.0.1." + std::to_string(i + 1), port));
  }
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 200; ++i) {
    // i / 4 + 1 spreads the 200 connections over 50 addresses with four each, exactly the cap per
    // address. One more on an address would be refused for the cap and not for being idle.
    idle.push_back(std::make_unique<RawClient>("127.0.2." + std::to_string(i / 4 + 1), port));
  }
  // Three rounds with 200 ms between them stay under the one-second header deadline, so the slow
  // clients are still waiting while the normal one is served. They have sent only "POS" by the
  // end.
  for (std::size_t at = 0; at < 3; ++at) {
    for (auto& client : slow) client->Send(kSlowRequest.substr(at, 1));
    httplib::Client normal("127.0.0.1", port);
    // Short timeouts turn a server with no free worker into a failed assertion instead of a long
    // wait.
    normal.set_connection_timeout(2);
    normal.set_read_timeout(2);
    auto res = normal.Post("/games/savescore.aspx", Submission("dev-" + std::to_string(at), "5"));
    ASSERT_TRUE(res) << "answered while slow clients wait, attempt " << at;
    EXPECT_EQ(res->status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // A client that has begun a request is told 408, while one that never sent a byte is closed
  // without an answer, as the next line shows.
  EXPECT_EQ(slow[0]->ReadToClose(5).substr(0, 12) + "...", "HTTP/1.1 408...") << "headers too slow";
  EXPECT_EQ(idle[0]->ReadToClose(5), "<closed>") << "idle past its time";
}

TEST_F(TightServerTest, ConnectionsPerAddressAreCapped) {
  std::vector<std::unique_ptr<RawClient>> held;
  // The vector keeps all four connections open, which fills the cap of 4 for this address.
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawClient>("127.0.3.1", port));
  RawClient oneTooMany("127.0.3.1", port);
  // Nothing was sent on this connection, so the refusal comes on connecting, before there is a
  // request to read.
  EXPECT_EQ(oneTooMany.ReadToClose(2).substr(0, 12), "HTTP/1.1 429");
  RawClient otherAddress("127.0.3.2", port);
  ASSERT_TRUE(otherAddress.Send(kSlowRequest));
  // Read for only half a second, because the connection stays open after the answer and no close
  // is awaited.
  EXPECT_NE(otherAddress.ReadToClose(0.5).find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(TaxiServerTest, KeptAliveConnectionsAnswerRequestAfterRequest) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  for (int i = 0; i < 20; ++i) {
    auto res = client.Post("/games/getscore.aspx", httplib::Params{{"gameid", "1093"}});
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->body, "NA");
  }
  // Pipelined: two requests in one write come back as two answers, in order.
  RawClient raw("127.0.0.1", port);
  // The second request arrives with the first, so the server must stop at the first one's
  // Content-Length and keep the remaining bytes for the next round.
  raw.Send(kSlowRequest + kSlowRequest);
  const std::string answers = raw.ReadToClose(0.5);
  // The inner search finds the first answer and the outer one starts just behind it. If there is
  // no first answer, npos + 1 wraps to 0, the search fails again and so does the test.
  EXPECT_NE(answers.find("HTTP/1.1 200", answers.find("HTTP/1.1 200") + 1), std::string::npos)
      << answers;
}

TEST(GatedHttpServerTest, AcceptedSocketsSendWithoutNaglesDelay) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  // The socket was bound to port 0, so the port the system chose has to be read back before the
  // client can connect.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  listen(listener, 1);
  // Connecting before accept works in one thread because the kernel completes the connection into
  // the listen queue.
  RawClient client("127.0.0.1", ntohs(address.sin_port));
  const int accepted = accept(listener, nullptr, nullptr);
  GatedHttpServer::PrepareSocket(accepted);
  int noDelay = 0;
  // getsockname used the same variable for the size of an address, so it has to be set again.
  length = sizeof noDelay;
  getsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length);
  EXPECT_EQ(noDelay, 1);
  close(accepted);
  close(listener);
}

TEST_F(TaxiServerTest, AFarDownPlayerSeesTheTopTenAndTheirOwnNeighbourhood) {
  // 1,200 players, one of them far down; saved in parallel so that commits are shared.
  std::vector<std::thread> savers;
  for (int t = 0; t < 12; ++t) {
    savers.emplace_back([this, t] {
      // Thread t saves t, t + 12, t + 24 and so on, so the twelve threads cover 0 to 1199 once
      // each without sharing a counter.
      for (int i = t; i < 1200; i += 12) {
        // Goes straight to the store, so the submission limits do not apply. Scores fall by one
        // per player, which puts player i at rank i + 1, and the current time counts them for
        // today.
        store.Save({"1093", "p" + std::to_string(i), "P" + std::to_string(i), 100000 - i, 1, 1,
                    "LAN", "12/23/2026 1:05:09 PM", std::time(nullptr)});
      }
    });
  }
  for (std::thread& saver : savers) saver.join();
  const std::string body = Ranking("p1100");
  std::vector<std::string> ranksToday;
  // The marker is 12 characters long, so the date begins at `at` + 12. The next ## ends the date,
  // and today's rank starts two characters after it.
  for (std::size_t at = 0; (at = body.find("##LAN##LAN##", at)) != std::string::npos; ++at) {
    const std::size_t rank = body.find("##", at + 12) + 2;
    ranksToday.push_back(body.substr(rank, body.find("##", rank) - rank));
  }
  // p1100 has rank 1101. The top ten come first, then five players above it, itself and four
  // below.
  const std::vector<std::string> expected = {"1",    "2",    "3",    "4",    "5",    "6",    "7",
                                             "8",    "9",    "10",   "1096", "1097", "1098", "1099",
                                             "1100", "1101", "1102", "1103", "1104", "1105"};
  EXPECT_EQ(ranksToday, expected);
  EXPECT_NE(body.find("98900##P1100##"), std::string::npos);
  EXPECT_LT(body.size(), 64u * 1024) << "far within the game's 1 MiB";
}

TEST_F(TaxiServerTest, NamesFollowTheBoardsRule) {
  // Twelve characters of three bytes each make 36 bytes in UTF-8, so a limit of 16 bytes would
  // refuse this name. The limit counts characters.
  const std::string japanese =
      "\u3084\u307e\u3060\u305f\u308d\u3046\u3055\u304f\u3089\u3053\u3046\u3058";
  // The last name ends in the first byte of a two-byte character whose second byte is missing,
  // which is not valid UTF-8.
  const std::pair<std::string, int> cases[] = {
      {japanese, 200}, {std::string(16, 'n'), 200}, {std::string(17, 'n'), 400}, {"Ann\xff", 400},
      {"Zo\xc3", 400},
  };
  int device = 0;
  for (const auto& [name, status] : cases) {
    SCOPED_TRACE(name);
    // A new device each time, so no case is held back by the limit per device or by an earlier
    // entry.
    auto res = Post("/games/savescore.aspx", Submission("n" + std::to_string(device++), "7", name));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status);
  }
  EXPECT_NE(Ranking("n0").find("7##" + japanese + "##"), std::string::npos);
}

TEST_F(TaxiServerTest, ALoggedPathCannotForgeALine) {
  ::testing::internal::CaptureStderr();
  httplib::Client client("127.0.0.1", port);
  // %0A and %0D decode to a line feed and a carriage return. Written raw, the rest of the path
  // would stand on a line of its own and look like a genuine log entry; the log must show both as
  // escapes.
  client.Get("/x%0Ataxi-server:%20203.0.113.9%20POST%20/games/savescore.aspx%20200%201%0D");
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("\ntaxi-server: 203.0.113.9"), std::string::npos) << log;
  EXPECT_NE(log.find("/x\\x0Ataxi-server: 203.0.113.9 POST"), std::string::npos) << log;
  EXPECT_NE(log.find("\\x0D 404"), std::string::npos) << log;
}

// Two submissions a minute per address, with the loopback address the tests normally connect from
// listed as a proxy.
ServerConfig BehindProxy() {
  ServerConfig config = Shipped();
  config.submissions.perAddressPerMinute = 2;
  config.connections.trustedProxies = {"127.0.0.1"};
  return config;
}

class ProxiedServerTest : public TaxiServerTest {
 protected:
  ProxiedServerTest() : TaxiServerTest(BehindProxy()) {}
};

TEST_F(ProxiedServerTest, TheProxysClientAddressCountsAndNobodyElsesClaim) {
  // Sends one submission from a chosen peer with a claimed client address and gives the start of
  // the answer. Every call uses another device number, so only the address limit can refuse it.
  // "Connection: close" lets the read end with the answer instead of running to its timeout.
  auto post = [this](const std::string& from, const std::string& claimed, int device) {
    RawClient raw(from, port);
    const std::string body =
        "gameid=1093&name=A&score=5&iconid=1&star=1&date=d&uid=u" + std::to_string(device);
    raw.Send(
        "POST /games/savescore.aspx HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        "X-Real-IP: " +
        claimed +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    return raw.ReadToClose(2).substr(0, 12);
  };
  EXPECT_EQ(post("127.0.0.1", "203.0.113.1", 1), "HTTP/1.1 200");
  EXPECT_EQ(post("127.0.0.1", "203.0.113.1", 2), "HTTP/1.1 200");
  EXPECT_EQ(post("127.0.0.1", "203.0.113.1", 3), "HTTP/1.1 429") << "that client's two a minute";
  EXPECT_EQ(post("127.0.0.1", "203.0.113.2", 4), "HTTP/1.1 200") << "another client behind it";
  // This peer is not a listed proxy. It claims a new client each time, yet its third request is
  // refused, so the three were counted under the peer's own address.
  EXPECT_EQ(post("127.0.4.1", "203.0.113.3", 5), "HTTP/1.1 200");
  EXPECT_EQ(post("127.0.4.1", "203.0.113.4", 6), "HTTP/1.1 200");
  EXPECT_EQ(post("127.0.4.1", "203.0.113.5", 7), "HTTP/1.1 429")
      << "an untrusted peer is its own address whatever it claims";
}

// On PostgreSQL, with a login of the test's own that can be taken away as a database restart
// would: the same answers as on SQLite, and a way back after the database was gone.
class PostgresServerTest : public ::testing::Test {
 protected:
  // The role must exist before the schema it owns, and both before the store, which logs in as
  // that role. The role needs a login of its own so that a test can block it without touching
  // other users of the database.
  void SetUp() override {
    if (!testing::PostgresConnection()) GTEST_SKIP() << "no PostgreSQL: run through make test";
    Admin("CREATE ROLE " + role + " LOGIN");
    Admin("CREATE SCHEMA " + role + " AUTHORIZATION " + role);
    PostgresScoreStore::Settings settings;
    settings.connections = 2;
    // A short first pause keeps the wait for the recovery test low.
    settings.firstRetrySeconds = 0.2;
    store = std::make_unique<PostgresScoreStore>(std::string(testing::PostgresConnection()) +
                                                     " user=" + role + " application_name=" + role +
                                                     " options='-c search_path=" + role + "'",
                                                 settings);
    live = std::make_unique<LiveServer>(*store, Shipped());
  }
  // Runs after a skipped SetUp as well, so it returns early without a server. The live server goes
  // before the store it refers to, and the schema before the role, because PostgreSQL does not
  // drop a role that still owns something.
  void TearDown() override {
    live.reset();
    store.reset();
    if (!testing::PostgresConnection()) return;
    Admin("DROP SCHEMA IF EXISTS " + role + " CASCADE");
    Admin("DROP ROLE IF EXISTS " + role);
  }
  static void Admin(const std::string& sql) {
    PGconn* admin = PQconnectdb(testing::PostgresConnection());
    PQclear(PQexec(admin, "SET client_min_messages TO WARNING"));
    PQclear(PQexec(admin, sql.c_str()));
    PQfinish(admin);
  }
  // -1 is no HTTP status, so a missing answer fails every comparison.
  int Status(const httplib::Params& form, const std::string& path = "/games/savescore.aspx") {
    auto res = live->Post(path, form);
    return res ? res->status : -1;
  }

  // Roles belong to the whole database server and not to one schema, so the process id keeps
  // parallel test runs apart.
  const std::string role = "taxi_test_role_" + std::to_string(getpid());
  std::unique_ptr<PostgresScoreStore> store;
  std::unique_ptr<LiveServer> live;
};

httplib::Params Form(const std::string& uid, const std::string& name) {
  return {{"gameid", "1093"}, {"name", name}, {"score", "7"}, {"iconid", "1"},
          {"star", "1"},      {"uid", uid},   {"date", "d"}};
}

TEST_F(PostgresServerTest, NamesFollowTheSameRuleAsOnSqlite) {
  EXPECT_EQ(
      Status(Form("a", "\u3084\u307e\u3060\u305f\u308d\u3046\u3055\u304f\u3089\u3053\u3046\u3058")),
      200);
  EXPECT_EQ(Status(Form("b", "Ann\xff")), 400) << "refused before it reaches the database";
  EXPECT_EQ(Status(Form("c", std::string(17, 'n'))), 400);
}

TEST_F(PostgresServerTest, AnswersAgainOnceTheDatabaseIsBack) {
  const httplib::Params ranking = {{"gameid", "1093"}, {"uid", "a"}};
  ASSERT_EQ(Status(Form("a", "Ann")), 200);
  // The login is blocked before the sessions are ended. NOLOGIN does not touch sessions already
  // open, and in the other order the store could reconnect in between.
  Admin("ALTER ROLE " + role + " NOLOGIN");
  Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + role +
        "'");
  EXPECT_EQ(Status(ranking, "/games/getscore.aspx"), 503) << "unavailable, and says so";
  Admin("ALTER ROLE " + role + " LOGIN");
  int status = 0;
  // The store decides when it tries again, so the test asks up to 100 times at 100 ms intervals,
  // about ten seconds plus the requests, and stops at the first 200.
  for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = Status(ranking, "/games/getscore.aspx");
  }
  EXPECT_EQ(status, 200) << "back without a restart of the server";
  // Reading works again by now; this shows that writing does too.
  EXPECT_EQ(Status(Form("a2", "Bo")), 200);
}

}  // namespace
}  // namespace server
