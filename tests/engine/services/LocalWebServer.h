#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

// A real HTTP server on 127.0.0.1 on a free port, answering on its own thread. Handlers that
// hold an answer back wait on Hold(), which the destructor releases, so a test never waits
// for a slow handler to finish.
class LocalWebServer {
 public:
  LocalWebServer() { port_ = server_.bind_to_any_port("127.0.0.1"); }
  ~LocalWebServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_changed_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  httplib::Server& server() { return server_; }
  // Starts answering; call after the handlers are set. Returns once the server runs, since
  // a stop() that came earlier would be lost and the destructor would wait for ever.
  void Start() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Waits up to `limit` or until the server shuts down.
  void Hold(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    released_changed_.wait_for(lock, limit, [this] { return released_; });
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  std::mutex mutex_;
  std::condition_variable released_changed_;
  bool released_ = false;
};

}  // namespace engine::testing
