#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The local mail sink (scripts/mail-sink) in a folder of its own, on a free loopback port,
// stopped with the test.
class MailSink {
 public:
  explicit MailSink(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    const std::string script = std::string(TAXI_SOURCE_DIR) + "/scripts/mail-sink";
    const std::string mails = (folder_ / "mails").string();
    const std::string portFile = (folder_ / "port").string();
    std::vector<std::string> args = {script, "--dir", mails, "--port-file", portFile};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, script.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    // Bounded wait for the server to listen; a sink that never starts fails the test below.
    for (int i = 0; i < 200 && pid_ && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~MailSink() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  MailSink(const MailSink&) = delete;
  MailSink& operator=(const MailSink&) = delete;

  int port() const { return port_; }
  // Every mail received so far, as stored.
  std::vector<std::string> Mails() const {
    std::vector<std::string> mails;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "mails", ignored)) {
      if (entry.path().extension() != ".eml") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      mails.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return mails;
  }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = 0;
  int port_ = 0;
};
