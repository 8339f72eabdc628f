#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace engine::testing {

// A small SMTP server on a real socket that answers like a mail server up to a chosen point and
// then says nothing more, or answers every reply late. One connection at a time.
class ScriptedSmtpServer {
 public:
  enum class SilentFrom {
    Never,
    Greeting,    // accepts the connection and never greets
    MessageEnd,  // takes the whole message and never confirms it
    Quit,        // confirms the message and never answers QUIT
  };

  // `bindAddress` "0.0.0.0" lets other machines in (a test that must see no connection).
  explicit ScriptedSmtpServer(SilentFrom silentFrom,
                              std::chrono::milliseconds replyDelay = std::chrono::milliseconds(0),
                              const char* bindAddress = "127.0.0.1")
      : silentFrom_(silentFrom), replyDelay_(replyDelay) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, bindAddress, &address.sin_addr);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
      return;
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedSmtpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  ScriptedSmtpServer(const ScriptedSmtpServer&) = delete;
  ScriptedSmtpServer& operator=(const ScriptedSmtpServer&) = delete;

  int port() const { return port_; }
  int connections() const { return connections_; }
  bool messageReceived() const { return messageReceived_; }

 private:
  // Waits for data up to 50 ms at a time so that the destructor is never held up.
  bool ReadLine(int client, std::string& buffer, std::string& line) {
    while (!stop_) {
      size_t end = buffer.find("\r\n");
      if (end != std::string::npos) {
        line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return true;
      }
      pollfd waiting{client, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0) continue;
      char chunk[4096];
      ssize_t n = recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    return false;
  }

  void Reply(int client, const std::string& text) {
    auto until = std::chrono::steady_clock::now() + replyDelay_;
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    send(client, text.data(), text.size(), MSG_NOSIGNAL);
  }

  void StaySilent(int client) {
    std::string ignored, line;
    while (ReadLine(client, ignored, line)) {
    }
  }

  void Talk(int client) {
    if (silentFrom_ == SilentFrom::Greeting) return StaySilent(client);
    Reply(client, "220 scripted ESMTP\r\n");
    std::string buffer, line;
    while (ReadLine(client, buffer, line)) {
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO" || verb == "HELO" || verb == "MAIL" || verb == "RCPT") {
        Reply(client, "250 ok\r\n");
      } else if (verb == "DATA") {
        Reply(client, "354 go on\r\n");
        while (ReadLine(client, buffer, line) && line != ".") {
        }
        messageReceived_ = true;
        if (silentFrom_ == SilentFrom::MessageEnd) return StaySilent(client);
        Reply(client, "250 queued\r\n");
      } else if (verb == "QUIT") {
        if (silentFrom_ == SilentFrom::Quit) return StaySilent(client);
        Reply(client, "221 bye\r\n");
        return;
      } else {
        Reply(client, "502 not here\r\n");
      }
    }
  }

  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0) continue;
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      Talk(client);
      close(client);
    }
  }

  SilentFrom silentFrom_;
  std::chrono::milliseconds replyDelay_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<int> connections_ = 0;
  std::atomic<bool> messageReceived_ = false;
  std::thread thread_;
};

}  // namespace engine::testing
