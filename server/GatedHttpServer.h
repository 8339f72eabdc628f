#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerConfig.h"

namespace server {

// cpp-httplib's routes behind a gate that faces the open network. One thread waits on every
// connection at once and hands a request to the workers only when all of it has arrived, so a
// client that sends slowly, or not at all, holds no worker: it gets the time its limits give
// to send headers, body or its next request, and is closed after. Connections per client
// address and in all are capped; answers leave in one write with Nagle's delay turned off.
class GatedHttpServer : public httplib::Server {
 public:
  using Limits = ServerConfig::ConnectionLimits;

  explicit GatedHttpServer(Limits limits);
  ~GatedHttpServer() override;

  // bind_to_port or, for port 0, bind_to_any_port, with a backlog long enough for a crowd of
  // clients connecting at once. The port, or -1.
  int Bind(const std::string& host, int port);

  // What an accepted socket is given: no delay after a small write (delayed acknowledgements
  // against Nagle cost a reused connection 40 ms an answer) and no blocking.
  static void PrepareSocket(int fd);

 private:
  class Intake;
  struct Connection;
  using Clock = std::chrono::steady_clock;

  // Called for every accepted socket on the accepting thread: passes it to the gate.
  bool process_and_close_socket(socket_t sock) override;

  void Start();
  void Stop();
  void GateLoop();
  void WorkLoop();
  void Admit(int fd);
  void ReadFrom(Connection& c);
  void Examine(Connection& c);
  void Answer(Connection& c);
  void Refuse(Connection& c, int status);
  void Close(Connection& c);
  void SweepDeadlines();
  void Wake();

  Limits limits_;
  int epoll_ = -1;
  int wake_ = -1;  // eventfd: arrivals and finished answers are waiting
  std::thread gate_;
  std::vector<std::thread> workers_;
  bool started_ = false;

  std::mutex mutex_;  // guards the three queues and both stopping flags
  std::condition_variable work_;
  std::vector<int> arrivals_;
  std::deque<Connection*> ready_;  // complete requests for the workers
  std::vector<Connection*> done_;  // answered, back to the gate
  bool stopping_ = false;          // workers end
  bool gateStopping_ = false;      // the gate ends, once the workers have

  // Only the gate thread touches these.
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::map<std::string, int> perAddress_;
  Clock::time_point lastSweep_{};
};

}  // namespace server
