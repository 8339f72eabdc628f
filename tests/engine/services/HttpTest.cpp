/*
 * Runs CurlHttp against real servers on the loopback address and checks how requests end: with a
 * body, with an error text, or by cancellation. A request returns at once with a shared response
 * that is not yet done; the tests then call Poll repeatedly, as a frame loop would, until the
 * response is marked done. The fixture supplies a local server with one route per behaviour, while
 * tests that need a refused connection, a broken reply or TLS set up their own peer. The last
 * tests cover the choice of the current client and the form encoding.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/services/CurlHttp.h"
#include "engine/services/FormEncoding.h"
#include "engine/services/Http.h"
#include "tests/engine/services/LocalWebServer.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::LocalWebServer;

// Polls like the frame loop does, once a "frame", until the response is done. Counts the
// frames so a test can see the loop kept running while the request waited.
int PollUntilDone(Http& http, const HttpResponse& response) {
  // The limit is longer than the 10 s for which the slow route holds its answer, so a request
  // without a short timeout can still finish. When the time runs out the loop just ends, and the
  // caller's checks on the response report the failure.
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  int frames = 0;
  while (!response.done && std::chrono::steady_clock::now() < giveUp) {
    http.Poll();
    ++frames;
    // Paces the loop at roughly one frame a millisecond. The frame count is therefore also a rough
    // measure of how long the request took.
    std::this_thread::sleep_for(1ms);
  }
  return frames;
}

// A port on which nothing listens: bound once, then closed.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays zero, which lets the system pick a free one; getsockname then reads back which
  // it was.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The client is declared after the server and so is destroyed first. The server's destructor then
// releases a handler still waiting in Hold and joins the server thread.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = web.server();
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes the content type and the raw body, so a test can compare exactly what was sent.
      res.set_content(req.get_header_value("Content-Type") + "\n" + req.body, "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Far longer than the timeouts the tests set, so the client gives up first. The wait ends
      // early when the server is destroyed.
      web.Hold(10s);
      res.set_content("late", "text/plain");
    });
    s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("NA", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // 4 MiB sent with its length known in advance. The chunked route below sends as much without
      // announcing a length, so there the limit can only be noticed while the body arrives.
      res.set_content(std::string(4 << 20, 'x'), "text/plain");
    });
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // Each call sends 64 KiB, so the body is complete after 64 chunks, when the offset reaches
        // 4 MiB.
        if (offset >= (4u << 20)) {
          sink.done();
          return true;
        }
        std::string chunk(64 * 1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      int left = std::stoi(req.matches[1]);
      if (left == 0) {
        res.set_content("arrived", "text/plain");
      } else {
        // Counts down: /hop/3 redirects to /hop/2, /hop/1 and /hop/0, which answers. That makes
        // three redirects.
        res.set_redirect(web.Url("/hop/" + std::to_string(left - 1)));
      }
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      // A redirect from the web to a local file, which the client must not follow.
      res.set_redirect("file:///etc/hostname");
    });
    web.Start();
  }

  LocalWebServer web;
  CurlHttp http;
};

TEST_F(HttpTest, GetFinishesOnlyInAPollWithTheBody) {
  auto response = http.Get(web.Url("/text"));
  // The response may not be done yet even if the server is quick, because only Poll completes it.
  EXPECT_FALSE(response->done);
  PollUntilDone(http, *response);
  EXPECT_TRUE(response->ok) << response->error;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "hello");
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpTest, PostSendsTheFieldsUrlEncodedInOrder) {
  // The third field puts reserved characters in both name and value. A space becomes +, & becomes
  // %26, and the two UTF-8 bytes of é become %C3%A9.
  auto response =
      http.PostForm(web.Url("/form"), {{"name", "Ann Lee"}, {"score", "120"}, {"a&b", "=%/é"}});
  PollUntilDone(http, *response);
  ASSERT_TRUE(response->ok) << response->error;
  EXPECT_EQ(response->body,
            "application/x-www-form-urlencoded\nname=Ann+Lee&score=120&a%26b=%3D%25%2F%C3%A9");
}

TEST_F(HttpTest, ServerFaultsFinishAsFailuresWithAReason) {
  struct Case {
    const char* path;
    HttpRequestSettings limits;
    long status;
    const char* error;
  };
  HttpRequestSettings quick;
  quick.totalTimeoutSeconds = 0.3;
  HttpRequestSettings small;
  small.maxBodyBytes = 1024;
  HttpRequestSettings twoHops;
  twoHops.maxRedirects = 2;
  // The status is the last one received, even when the request fails for another reason: 200 for a
  // body cut off by the limit, 302 for a redirect not followed, and 0 when no answer came. With
  // two redirects allowed, /hop/3 gets as far as /hop/1, whose own redirect would be the third.
  const Case cases[] = {
      {"/fail", {}, 500, "HTTP 500"},
      {"/slow", quick, 0, "timed out"},
      {"/big", small, 200, "body over limit"},
      {"/big-chunked", small, 200, "body over limit"},
      {"/hop/3", twoHops, 302, "too many redirects"},
      {"/to-file", {}, 302, "only http and https addresses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = http.Get(web.Url(c.path), c.limits);
    PollUntilDone(http, *response);
    EXPECT_TRUE(response->done);
    EXPECT_FALSE(response->ok);
    EXPECT_EQ(response->status, c.status);
    EXPECT_EQ(response->error, c.error);
  }
  auto body500 = http.Get(web.Url("/fail"));
  PollUntilDone(http, *body500);
  EXPECT_EQ(body500->body, "NA") << "an error page's text stays readable";
}

TEST_F(HttpTest, RedirectsWithinTheLimitArrive) {
  // The same three redirects that fail above with a limit of two; here the default limit applies.
  auto response = http.Get(web.Url("/hop/3"));
  PollUntilDone(http, *response);
  EXPECT_TRUE(response->ok) << response->error;
  EXPECT_EQ(response->body, "arrived");
}

TEST_F(HttpTest, ASlowServerNeverHoldsAFrame) {
  HttpRequestSettings limits;
  limits.totalTimeoutSeconds = 0.5;
  auto slow = http.Get(web.Url("/slow"), limits);
  auto quick = http.Get(web.Url("/text"));
  // Polling drives both transfers, so the slow one advances here as well.
  int framesUntilQuick = PollUntilDone(http, *quick);
  EXPECT_TRUE(quick->ok);
  EXPECT_FALSE(slow->done) << "the quick answer came while the slow one still waited";
  int framesWhileSlow = PollUntilDone(http, *slow);
  // The slow request lasts about half a second and a frame about a millisecond, so hundreds of
  // frames are expected. Twenty leaves room for a busy machine, yet a Poll that blocked on the
  // silent server would fall short of it.
  EXPECT_GT(framesWhileSlow, 20) << "polls returned at once while the server said nothing";
  EXPECT_GT(framesUntilQuick, 0);
  EXPECT_EQ(slow->error, "timed out");
}

TEST(HttpClientTest, RefusedConnectionIsReported) {
  CurlHttp http;
  auto response = http.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  PollUntilDone(http, *response);
  EXPECT_FALSE(response->ok);
  EXPECT_EQ(response->error, "connection refused");
}

TEST(HttpClientTest, ANonHttpReplyIsAFailureNotACrash) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // The peer takes one connection and reads the request before it answers. Closing a socket with
  // unread data can reset the connection, and the client might then never see the junk.
  std::thread peer([listener] {
    int client = accept(listener, nullptr, nullptr);
    if (client < 0) return;
    char request[1024];
    (void)!read(client, request, sizeof request);
    const char junk[] = "\x01\x02garbage that is no HTTP\r\n\r\n\xff\xfe";
    (void)!write(client, junk, sizeof junk - 1);
    close(client);
  });
  CurlHttp http;
  auto response = http.Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
  PollUntilDone(http, *response);
  peer.join();
  close(listener);
  EXPECT_TRUE(response->done);
  EXPECT_FALSE(response->ok);
  // The exact text is left open; what counts is that the request ends with some reason.
  EXPECT_FALSE(response->error.empty());
}

TEST(HttpClientTest, OnlyWebAddressesAreFetched) {
  CurlHttp http;
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "", "/rel"}) {
    SCOPED_TRACE(url);
    auto response = http.Get(url);
    EXPECT_FALSE(response->done) << "finishes in a Poll, never inside the call";
    http.Poll();
    EXPECT_TRUE(response->done);
    EXPECT_FALSE(response->ok);
    EXPECT_EQ(response->error, "only http and https addresses");
  }
}

TEST_F(HttpTest, CancelAllEndsWaitingTransfers) {
  auto response = http.Get(web.Url("/slow"));
  // One Poll gets the transfer going. CancelAll then finishes the response itself, with no further
  // Poll needed.
  http.Poll();
  http.CancelAll();
  EXPECT_TRUE(response->done);
  EXPECT_FALSE(response->ok);
  EXPECT_EQ(response->error, "cancelled");
  EXPECT_EQ(http.inFlight(), 0u);
}

TEST(HttpClientTest, HttpsRefusesACertificateTheSystemDoesNotTrust) {
  testing::TempDirectory folder;
  const std::string key = folder.File("key.pem"), cert = folder.File("cert.pem");
  // A self-signed certificate that names the right host, so the missing trust is what the client
  // has to object to.
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
      " -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl makes the test's own certificate";
  httplib::SSLServer server(cert.c_str(), key.c_str());
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  CurlHttp http;
  auto response = http.Get("https://127.0.0.1:" + std::to_string(port) + "/");
  PollUntilDone(http, *response);
  // The server is known to be running by now, so this stop takes effect and the join returns.
  server.stop();
  thread.join();
  EXPECT_FALSE(response->ok);
  // The handler's text must not come through, not even next to an error.
  EXPECT_EQ(response->body, "");
  EXPECT_NE(response->error.find("certificate"), std::string::npos) << response->error;
}

TEST(HttpCurrentTest, TestsInstallTheirOwnClientAndNullBringsBackTheDefault) {
  struct Fake : Http {
    std::shared_ptr<const HttpResponse> Get(const std::string&,
                                            const HttpRequestSettings&) override {
      return std::make_shared<HttpResponse>();
    }
    std::shared_ptr<const HttpResponse> PostForm(const std::string&, const HttpForm&,
                                                 const HttpRequestSettings&) override {
      return std::make_shared<HttpResponse>();
    }
    void Poll() override {}
    void CancelAll() override {}
  };
  auto fake = std::make_unique<Fake>();
  // The address is taken before ownership moves away, to compare it with the current client
  // afterwards.
  Http* installed = fake.get();
  Http::SetCurrent(std::move(fake));
  EXPECT_EQ(&Http::Current(), installed);
  // Also removes the fake, so tests that run later in this process do not get it.
  Http::SetCurrent(nullptr);
  EXPECT_NE(dynamic_cast<CurlHttp*>(&Http::Current()), nullptr);
}

TEST(FormEncodingTest, KeepsOrderAndEscapesEverythingButUnreserved) {
  EXPECT_EQ(EncodeForm({}), "");
  EXPECT_EQ(EncodeForm({{"b", "2"}, {"a", ""}}), "b=2&a=");
  // Unreserved characters stay as they are, the space becomes +, and a literal plus has to become
  // %2B to remain distinct from it.
  EXPECT_EQ(EncodeFormComponent("A-z_0.9~ +\n"), "A-z_0.9~+%2B%0A");
}

}  // namespace
}  // namespace engine
