/*
 * Runs a real HTTP server over a small temporary folder and checks what a client gets back. The
 * fixture writes the files, installs the page on the server, binds a port and serves from a second
 * thread; the tests then send requests through Get and compare status, headers and body. Each file
 * has its own text, so a body tells which file was sent.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "server/WebRoot.h"
#include "tests/engine/services/TempDirectory.h"

namespace server {
namespace {

// The browser build's folder on a free loopback port, beside a file it must not give away.
class WebRootTest : public ::testing::Test {
 protected:
  // The port is bound before the thread starts, so Get can already use it, and the wait at the end
  // keeps a test, or the destructor's stop, from running before the server does.
  WebRootTest() : page(folder.File("web")) {
    std::filesystem::create_directories(folder.File("web/sub"));
    Write("web/index.html", "<html>");
    Write("web/taxi.wasm", "plain wasm");
    Write("web/taxi.wasm.gz", "zipped wasm");
    Write("web/sub/taxi.data", "data");
    Write("web/.hidden", "hidden");
    Write("secret.txt", "secret");
    page.Install(http);
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~WebRootTest() override {
    // Stopping makes listen_after_bind return, so the join can finish; destroying a thread that is
    // still joinable would terminate the program.
    http.stop();
    thread.join();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder.File(name)) << text;
  }
  httplib::Result Get(const std::string& path, bool gzip) {
    httplib::Client client("127.0.0.1", port);
    client.set_decompress(false);  // the bytes as sent
    httplib::Headers headers;
    if (gzip) headers.emplace("Accept-Encoding", "gzip, deflate");
    return client.Get(path.c_str(), headers);
  }

  // Declared before page, which is built from a path inside it: members are initialized in this
  // order.
  engine::testing::TempDirectory folder;
  WebRoot page;
  httplib::Server http;
  int port = 0;
  std::thread thread;
};

TEST_F(WebRootTest, OnlyFilesBelowTheFolderAreServedWithTheirTypes) {
  struct Case {
    const char* path;
    int status;
    const char* type;
  };
  for (const Case& c :
       {Case{"/", 200, "text/html; charset=utf-8"},
        Case{"/sub/taxi.data", 200, "application/octet-stream"},
        Case{"/taxi.wasm", 200, "application/wasm"}, Case{"/../secret.txt", 404, ""},
        Case{"/%2e%2e/secret.txt", 404, ""}, Case{"/.hidden", 404, ""}, Case{"/sub", 404, ""},
        Case{"/missing.js", 404, ""}}) {
    auto res = Get(c.path, false);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
    }
    // Checked on the 404 answers too, so an error page that carried the outside file's text would
    // fail.
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << c.path;
  }
}

TEST_F(WebRootTest, TheGzipCopyGoesToABrowserThatTakesIt) {
  auto zipped = Get("/taxi.wasm", true);
  ASSERT_TRUE(zipped);
  EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(zipped->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(zipped->body, "zipped wasm");
  auto plain = Get("/taxi.wasm", false);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->body, "plain wasm");
}

}  // namespace
}  // namespace server
