// The deployment in deploy/: nginx with TLS in front of two taxi-server processes on one
// PostgreSQL database, all on loopback.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "game/leaderboard/DeviceIdHash.h"
#include "server/PostgresScoreStore.h"
#include "tests/engine/services/TempDirectory.h"
#include "tests/server/PostgresSchema.h"

namespace server {
namespace {

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Binding to port 0 lets the system choose an unused port, which Python prints. Its socket closes
// when the process ends, leaving the port for nginx to bind. If nothing is printed the result is
// 0.
int FreePort() {
  return std::stoi([] {
    std::string out;
    FILE* pipe = popen(
        "python3 -c 'import socket; s = socket.socket(); s.bind((\"127.0.0.1\", 0)); "
        "print(s.getsockname()[1])'",
        "r");
    char buffer[32] = "";
    if (pipe && fgets(buffer, sizeof buffer, pipe)) out = buffer;
    if (pipe) pclose(pipe);
    return out.empty() ? std::string("0") : out;
  }());
}

// One HTTPS client on one kept-alive connection, trusting only the test's certificate.
class TlsClient {
 public:
  explicit TlsClient(const std::string& certificate) : curl_(curl_easy_init()) {
    curl_easy_setopt(curl_, CURLOPT_CAINFO, certificate.c_str());
    // A server that stops answering ends the request after 20 s with status 0, so a client thread
    // cannot hang for good.
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &TlsClient::Collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
  }
  ~TlsClient() { curl_easy_cleanup(curl_); }
  // The curl handle has one owner and keeps a pointer to this object's body_. A copy would clean
  // the handle up twice and leave that pointer aimed at the wrong object.
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // The status, or 0 without an answer; the body in body().
  long Post(const std::string& url, const std::string& form) {
    // Collect only appends, so the previous answer has to be removed first.
    body_.clear();
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    // This option makes curl keep its own copy of the form and send the request as a POST.
    curl_easy_setopt(curl_, CURLOPT_COPYPOSTFIELDS, form.c_str());
    if (curl_easy_perform(curl_) != CURLE_OK) return 0;
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }
  const std::string& body() const { return body_; }

 private:
  // Static because curl calls it through a plain function pointer, with body_ passed as the last
  // argument. An answer may arrive in several pieces; returning less than size * count would make
  // curl abort the transfer.
  static size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
  }
  CURL* curl_;
  std::string body_;
};

// Each test runs its own cluster, with certificate, key, configuration and state in one temporary
// folder. Without PostgreSQL or nginx the tests are skipped, not failed.
class DeploymentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::PostgresConnection()) GTEST_SKIP() << "no PostgreSQL: run through make test";
    if (std::system("command -v nginx >/dev/null 2>&1 || test -x /usr/sbin/nginx") != 0) {
      GTEST_SKIP() << "no nginx: scripts/install-deps";
    }
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
        " -keyout " +
        folder.File("key.pem") + " -out " + certificate + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl makes the test's certificate";
    connection = testing::PostgresSchemaConnection("_deploy");
    port = FreePort();
    base = "https://127.0.0.1:" + std::to_string(port) + "/";
    // Submissions come from one address here; the servers' limits are the deployment's own.
    std::ofstream(folder.File("taxi-server.json"))
        << R"({"promotion": {"iconFolder": ")" TAXI_SOURCE_DIR R"(/assets/server/icons"},)"
        << R"( "submissions": {"perDevicePerMinute": 6, "perAddressPerMinute": 100000},)"
        << R"( "connections": {"trustedProxies": ["127.0.0.1"]}})";
    // The settings reach the script as environment variables placed before the command, each path
    // quoted for the shell. The configuration above is already on disk, since its temporary stream
    // closes at the end of its statement.
    const std::string start =
        "TAXI_BUILD=" + Quoted(std::filesystem::path(TAXI_SERVER_BINARY).parent_path()) +
        " TAXI_POSTGRES=" + Quoted(connection) + " TAXI_LISTEN=127.0.0.1:" + std::to_string(port) +
        " TAXI_CERT=" + Quoted(certificate) + " TAXI_KEY=" + Quoted(folder.File("key.pem")) +
        " TAXI_SERVER_CONFIG=" + Quoted(folder.File("taxi-server.json")) + " " +
        TAXI_SOURCE_DIR "/deploy/cluster start " + Quoted(state) + " >/dev/null";
    ASSERT_EQ(std::system(start.c_str()), 0) << "deploy/cluster starts";
    started = true;
  }
  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, so the cluster is stopped only if its
    // start succeeded.
    if (started) {
      std::system((TAXI_SOURCE_DIR "/deploy/cluster stop " + Quoted(state)).c_str());
    }
  }
  pid_t ServerPid(int server) {
    std::ifstream in(state + "/server-" + std::to_string(server) + ".pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  // The date is already percent-encoded (%2F is a slash, %3A a colon, %20 a space). The uid goes
  // in as it is, so it must hold only characters that need no encoding, as load-0-17 does.
  static std::string Form(const std::string& uid, int score) {
    return "gameid=1093&name=Ann&score=" + std::to_string(score) + "&iconid=3&star=5&uid=" + uid +
           "&date=12%2F24%2F2026%201%3A05%3A09%20PM";
  }

  // Has to stay above certificate and state, whose initialisers call it: members are initialised
  // in the order they are declared.
  engine::testing::TempDirectory folder;
  std::string certificate = folder.File("cert.pem");
  std::string state = folder.File("state");
  std::string connection;
  std::string base;
  int port = 0;
  bool started = false;
};

TEST_F(DeploymentTest, CurlRoundTripThroughNginx) {
  const std::string curl = "curl -s --cacert " + Quoted(certificate) + " ";
  auto run = [](const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  };
  EXPECT_EQ(run(curl + "-d gameid=1093 -d name=Ann -d score=1200 -d iconid=3 -d star=5 " +
                "-d uid=my-device --data-urlencode 'date=12/24/2026 1:05:09 PM' " + base +
                "games/savescore.aspx"),
            "1");
  // The answer gives the star before the icon, the reverse of the order sent, and the device id
  // only as its hash.
  EXPECT_EQ(run(curl + "-d gameid=1093 -d uid=my-device " + base + "games/getscore.aspx"),
            "1200##Ann##5##3##" + taxi::DeviceIdHash::Of("my-device") +
                "##LAN##LAN##12/24/2026 1:05:09 PM##1##1##1###");
  // The page itself is thrown away, so the output is just the status code.
  EXPECT_EQ(run(curl + "-o /dev/null -w '%{http_code}' " + base + "android/jsads1.aspx"), "200");
}

TEST_F(DeploymentTest, KillingAServerMidLoadLosesNoAcknowledgedScore) {
  constexpr int kClients = 4;
  constexpr int kPostsEach = 150;
  std::atomic<int> posted = 0;
  std::atomic<bool> killed = false;
  std::atomic<int> unansweredAfterKill = 0;
  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      // Each thread has its own client, because a curl handle must not be used by two threads at
      // once.
      TlsClient client(certificate);
      for (int i = 0; i < kPostsEach; ++i) {
        // A new uid for every post keeps each one clear of the limit of 6 a minute per device, and
        // lets each acknowledged score be looked up by itself later.
        const std::string uid = "load-" + std::to_string(c) + "-" + std::to_string(i);
        // Read before the post, so a request already under way when the server dies is not held
        // against the other server. Only requests begun after the kill must all be answered.
        const bool afterKill = killed;
        const long status = client.Post(base + "games/savescore.aspx", Form(uid, 100 + i));
        if (status == 200 && client.body() == "1") {
          std::lock_guard<std::mutex> lock(mutex);
          acknowledged.insert(uid);
        } else if (afterKill) {
          ++unansweredAfterKill;
        }
        // The atomic increment gives each value to one thread only, so exactly one of them sees
        // 600 / 3 = 200 and kills the first server, with two thirds of the load still to come.
        if (++posted == kClients * kPostsEach / 3) {
          kill(ServerPid(1), SIGKILL);
          killed = true;
        }
      }
    });
  }
  // Once all the threads have ended, the set can be read without the lock.
  for (std::thread& t : clients) t.join();
  ASSERT_TRUE(killed);
  EXPECT_EQ(unansweredAfterKill, 0) << "the other server answers in its place";

  // Reads the database directly, not through a server, so it shows what was really stored. The
  // limit of 10000 is well above the 600 posts.
  PostgresScoreStore store(connection);
  std::set<std::string> stored;
  for (const ScoreEntry& e : store.Ranking("1093", 10000)) stored.insert(e.uid);
  for (const std::string& uid : acknowledged) EXPECT_TRUE(stored.count(uid)) << uid;
  // More than 540 of the 600 posts must be acknowledged; with an empty set the loop above would
  // pass without checking anything.
  EXPECT_GT(acknowledged.size(), static_cast<std::size_t>(kClients * kPostsEach * 9 / 10));
}

}  // namespace
}  // namespace server
