/*
 * Queues each accepted socket for one gate thread, which watches the connections with epoll and
 * gathers bytes until a whole request is in. The request then goes through a queue to a worker,
 * which runs httplib's routing on the buffered text and hands the connection back to be closed or
 * to wait for more. A Connection has one owner at a time: the worker from taking it off the ready
 * queue until it is put on the done queue, the gate otherwise, so its fields need no lock. The
 * queues and stopping flags are shared under the mutex. httplib's task queue starts and stops the
 * threads.
 */
#include "server/GatedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace server {
namespace {

// Counts the request line, the headers and the blank line together.
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
// Serves both as the longest epoll wait and as the shortest time between two sweeps, so an expired
// deadline is noticed roughly this much late.
constexpr int kSweepMilliseconds = 100;

std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

const char* Reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    // Refuse uses this for 503. A new refusal status needs a case of its own or it gets this text.
    default:
      return "Service Unavailable";
  }
}

std::string Lower(std::string text) {
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Without this check, substr would throw on text made only of blanks.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsIpAddress(const std::string& text) {
  // Sized for IPv6, the larger of the two, so either parse fits.
  unsigned char bytes[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

// For any other address family the ip becomes "" and the port is left as it was.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// Sends all of `data` within `seconds`.
bool SendAll(int fd, const std::string& data, double seconds) {
  // One deadline covers the whole of the data; progress does not extend it.
  const auto deadline = std::chrono::steady_clock::now() + Seconds(seconds);
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd, POLLOUT, 0};
      // The result does not matter: the next pass either sends more or finds the time used up.
      poll(&p, 1, static_cast<int>(left.count()));
      continue;
    }
    return false;
  }
  return true;
}

// One complete request as httplib reads it, and the answer it writes, kept for one send.
class RequestStream : public httplib::Stream {
 public:
  // Keeps references, so the request, the addresses and the answer must outlive the stream. Answer
  // holds them for the length of one process_request call.
  RequestStream(int fd, const std::string& request, const std::string& peer, int peerPort,
                const std::string& local, int localPort, std::string& answer)
      : fd_(fd),
        request_(request),
        peer_(peer),
        peerPort_(peerPort),
        local_(local),
        localPort_(localPort),
        answer_(answer) {}

  bool is_readable() const override { return at_ < request_.size(); }
  bool is_writable() const override { return true; }
  // Returns 0 once the request is used up, which httplib sees as the end of the input, so parsing
  // never waits on the network.
  ssize_t read(char* ptr, size_t size) override {
    const std::size_t n = std::min(size, request_.size() - at_);
    std::memcpy(ptr, request_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  // Collects the answer in memory and takes all of it each time; Answer sends it afterwards.
  ssize_t write(const char* ptr, size_t size) override {
    answer_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_;
    port = peerPort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = local_;
    port = localPort_;
  }
  socket_t socket() const override { return fd_; }

 private:
  int fd_;
  const std::string& request_;
  std::size_t at_ = 0;
  const std::string& peer_;
  int peerPort_;
  const std::string& local_;
  int localPort_;
  std::string& answer_;
};

}  // namespace

// The state says what the connection waits for: Idle for the first byte of a request, Head for the
// blank line, Body for requestBytes bytes, and Busy for a worker to finish. The deadline belongs
// to the current state and is not checked while Busy.
struct GatedHttpServer::Connection {
  enum class State { Idle, Head, Body, Busy };
  int fd = -1;
  std::string peer;
  int peerPort = 0;
  std::string local;
  int localPort = 0;
  bool proxy = false;    // a trusted proxy, which names the client in X-Real-IP
  bool counted = false;  // holds one of its address's connections
  // May hold more than one request when the client sends ahead; the surplus stays for the next
  // round.
  std::string input;
  std::size_t requestBytes = 0;  // headers and body, once the headers are known
  State state = State::Idle;
  Clock::time_point deadline{};
  bool keep = false;  // after the answer: wait for another request
};

// httplib's accept loop hands each socket to its task queue: this one passes it on at once.
class GatedHttpServer::Intake : public httplib::TaskQueue {
 public:
  // httplib creates its task queue when it begins listening, so the gate and the workers start
  // then, not in the constructor. Running each task inline on the accepting thread is cheap, as it
  // only queues a socket.
  explicit Intake(GatedHttpServer& server) : server_(server) { server_.Start(); }
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override { server_.Stop(); }

 private:
  GatedHttpServer& server_;
};

GatedHttpServer::GatedHttpServer(Limits limits) : limits_(std::move(limits)) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot make the connection gate");
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wake_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
  // httplib takes ownership of the queue returned here and deletes it.
  new_task_queue = [this] { return new Intake(*this); };
  // What the answers' Keep-Alive header tells clients; the gate itself keeps the idle time.
  set_keep_alive_timeout(static_cast<time_t>(limits_.idleSeconds));
  set_keep_alive_max_count(1000);
}

// Threads must be gone before the descriptors they wait on are closed.
GatedHttpServer::~GatedHttpServer() {
  if (started_) Stop();
  close(wake_);
  close(epoll_);
}

int GatedHttpServer::Bind(const std::string& host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // httplib has already called listen with its own short backlog; on Linux a second call on the
  // same socket replaces that value.
  if (bound >= 0) ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

void GatedHttpServer::PrepareSocket(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // ReadFrom drains a socket until it would block, so a blocking one would stall the gate for all
  // connections. Reading the flags first keeps the others set.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Despite the name, the socket is neither processed nor closed here: ownership passes to the gate,
// since the connection maps belong to that thread.
bool GatedHttpServer::process_and_close_socket(socket_t sock) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    arrivals_.push_back(sock);
  }
  Wake();
  return true;
}

// The eventfd is a counter, so several wakes before the gate looks merge into one. Nothing is
// lost, because the work itself sits in the queues.
void GatedHttpServer::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

void GatedHttpServer::Start() {
  // Both flags are reset before any thread exists, so the server can start again after a Stop.
  stopping_ = false;
  gateStopping_ = false;
  started_ = true;
  gate_ = std::thread([this] { GateLoop(); });
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { WorkLoop(); });
}

// The order matters. Workers hold plain pointers to connections, so they are joined first, each
// finishing the request it has begun; then the gate ends, and only then are the connections freed.
// Requests still waiting in the ready queue are dropped.
void GatedHttpServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  Wake();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gateStopping_ = true;
  }
  Wake();
  gate_.join();
  // Gate and workers have ended, so their maps and queues can be emptied without the lock.
  for (auto& [fd, connection] : connections_) close(fd);
  connections_.clear();
  perAddress_.clear();
  for (int fd : arrivals_) close(fd);
  arrivals_.clear();
  ready_.clear();
  done_.clear();
  started_ = false;
}

void GatedHttpServer::GateLoop() {
  epoll_event events[256];
  while (true) {
    const int n = epoll_wait(epoll_, events, 256, kSweepMilliseconds);
    std::vector<int> arrivals;
    std::vector<Connection*> done;
    {
      // Held just long enough to swap the queues out. Examine locks the same mutex further down,
      // so holding it over the work below would deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      if (gateStopping_) return;
      if (stopping_) continue;  // until the workers have let go of their connections
      arrivals.swap(arrivals_);
      done.swap(done_);
    }
    for (int fd : arrivals) Admit(fd);
    for (Connection* c : done) {
      if (!c->keep) {
        Close(*c);
        continue;
      }
      c->state = Connection::State::Idle;
      c->deadline = Clock::now() + Seconds(limits_.idleSeconds);
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = c->fd;
      // Examine took the socket out of epoll when it handed the request over, so it has to be
      // added again.
      epoll_ctl(epoll_, EPOLL_CTL_ADD, c->fd, &event);
      // The next request may already be in the input buffer, and epoll reports only bytes still in
      // the socket, so it would otherwise sit there unseen.
      Examine(*c);
    }
    for (int i = 0; i < n; ++i) {
      if (events[i].data.fd == wake_) {
        std::uint64_t count = 0;
        // Resets the counter to zero; otherwise epoll would keep reporting it as readable.
        [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof count);
        continue;
      }
      // Looked up by descriptor, so a connection closed earlier in this pass is skipped, and a
      // Busy one is left to its worker.
      const auto found = connections_.find(events[i].data.fd);
      if (found != connections_.end() && found->second->state != Connection::State::Busy) {
        ReadFrom(*found->second);
      }
    }
    // A stream of events can turn this loop far faster than the timeout, so the clock check keeps
    // it from walking all connections on every pass.
    if (Clock::now() - lastSweep_ >= std::chrono::milliseconds(kSweepMilliseconds)) {
      SweepDeadlines();
    }
  }
}

void GatedHttpServer::Admit(int fd) {
  PrepareSocket(fd);
  auto c = std::make_unique<Connection>();
  c->fd = fd;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressOf(address, c->peer, c->peerPort);
  }
  length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressOf(address, c->local, c->localPort);
  }
  c->deadline = Clock::now() + Seconds(limits_.idleSeconds);
  Connection& admitted = *c;
  // Entered in the map before the limits are checked, so that Refuse and Close can treat it like
  // any other connection.
  connections_[fd] = std::move(c);
  // Compares text exactly, so a proxy must be listed in the form inet_ntop writes, such as "::1"
  // and not "0:0:0:0:0:0:0:1".
  admitted.proxy = std::find(limits_.trustedProxies.begin(), limits_.trustedProxies.end(),
                             admitted.peer) != limits_.trustedProxies.end();
  // The new connection is already in the map, hence > here and >= below: with a total of 100 the
  // 101st is refused, and with 8 per address the ninth. A trusted proxy carries many clients, so
  // only the total binds it.
  if (static_cast<int>(connections_.size()) > limits_.total) return Refuse(admitted, 503);
  if (!admitted.proxy) {
    if (perAddress_[admitted.peer] >= limits_.perAddress) return Refuse(admitted, 429);
    ++perAddress_[admitted.peer];
    admitted.counted = true;
  }
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
}

void GatedHttpServer::ReadFrom(Connection& c) {
  char buffer[16 * 1024];
  // Stops once the buffer exceeds the largest headers and body allowed, so a client cannot grow it
  // without bound. Bytes left in the socket are reported again, as epoll is level-triggered here.
  while (c.input.size() <= kMaxHeaderBytes + payload_max_length_) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.input.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return Close(c);  // the client hung up, or the connection failed
    }
  }
  Examine(c);
}

// Moves a connection as far as its input allows; one call can go from Idle to Busy. It may end in
// Refuse or Close, which free the connection, or hand it to a worker, so callers must not touch it
// afterwards.
void GatedHttpServer::Examine(Connection& c) {
  using State = Connection::State;
  if (c.state == State::Idle) {
    if (c.input.empty()) return;
    c.state = State::Head;
    // Starts with the first byte and is not extended by later ones, so trickling headers gains no
    // time.
    c.deadline = Clock::now() + Seconds(limits_.headerSeconds);
  }
  if (c.state == State::Head) {
    std::size_t end = c.input.find("\r\n\r\n");
    // A blank line found beyond the limit means the input is longer than the limit too, so that
    // case is refused as well; otherwise more bytes are awaited.
    if (end == std::string::npos || end + 4 > kMaxHeaderBytes) {
      if (c.input.size() > kMaxHeaderBytes) Refuse(c, 431);
      return;
    }
    std::size_t length = 0;
    bool lengthSeen = false;
    bool expectContinue = false;
    // Starts after the request line. In "GET / HTTP/1.1\r\n\r\n" the blank line is found at 14 and
    // the first header would start at 16, which is end + 2, so the loop does not run.
    for (std::size_t line = c.input.find("\r\n") + 2; line < end + 2;) {
      const std::size_t lineEnd = c.input.find("\r\n", line);
      const std::string header = c.input.substr(line, lineEnd - line);
      const std::size_t colon = header.find(':');
      const std::string name = Lower(Trim(header.substr(0, colon)));
      const std::string value = colon == std::string::npos ? "" : Trim(header.substr(colon + 1));
      if (name == "transfer-encoding") return Refuse(c, 411);  // bodies come with a length
      if (name == "content-length") {
        // Nine digits at most keep std::stoul from throwing or overflowing.
        const bool digits = !value.empty() && value.size() <= 9 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        // A second length is refused even if it is equal, so there is one answer to where the body
        // ends.
        if (!digits || lengthSeen) return Refuse(c, 400);
        length = std::stoul(value);
        lengthSeen = true;
      }
      if (name == "expect" && Lower(value) == "100-continue") {
        // Answered here, so the client sends its body while the request waits at the gate.
        expectContinue = true;
        // Removing the line keeps httplib from answering it a second time. The text after it moves
        // up, so line already points at the next header, and end drops by the same amount: 22 for
        // "Expect: 100-continue" with its CRLF.
        c.input.erase(line, lineEnd + 2 - line);
        end -= lineEnd + 2 - line;
        continue;
      }
      line = lineEnd + 2;
    }
    if (length > payload_max_length_) return Refuse(c, 413);
    // With the blank line at 23 and a length of 5, the request is 23 + 4 + 5 = 32 bytes.
    c.requestBytes = end + 4 + length;
    // A client that has already sent its whole body needs no go-ahead.
    if (expectContinue && c.input.size() < c.requestBytes) {
      const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
      if (!SendAll(c.fd, proceed, limits_.writeSeconds)) return Close(c);
    }
    c.state = State::Body;
    c.deadline = Clock::now() + Seconds(limits_.bodySeconds);
  }
  if (c.state == State::Body && c.input.size() >= c.requestBytes) {
    // While a worker has the request, further bytes would keep waking the gate, and reading them
    // would change the buffer the worker uses.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    c.state = State::Busy;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_.push_back(&c);
    }
    work_.notify_one();
  }
}

void GatedHttpServer::WorkLoop() {
  while (true) {
    Connection* c = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
      // Checked before the queue, so stopping does not wait for requests nobody has begun.
      if (stopping_) return;
      c = ready_.front();
      ready_.pop_front();
    }
    // Runs without the lock, so the workers answer in parallel.
    Answer(*c);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // From here the gate may free the connection at any moment, so the worker must not use the
      // pointer again.
      done_.push_back(c);
    }
    Wake();
  }
}

void GatedHttpServer::Answer(Connection& c) {
  const std::string request = c.input.substr(0, c.requestBytes);
  // Bytes past this request are the start of the next one and stay in the buffer.
  c.input.erase(0, c.requestBytes);
  const bool proxy = c.proxy;
  std::string answer;
  RequestStream stream(c.fd, request, c.peer, c.peerPort, c.local, c.localPort, answer);
  bool closed = false;
  // httplib runs this callback after it has read the headers and set remote_addr, so the
  // replacement is what the routes see. The header counts only from a trusted proxy; otherwise
  // clients could choose their own address. If it is missing or no IP address, the proxy's address
  // stays.
  const bool ok = process_request(stream, false, closed, [proxy](httplib::Request& req) {
    if (!proxy) return;
    const std::string client = req.get_header_value("X-Real-IP");
    if (IsIpAddress(client)) req.remote_addr = client;
  });
  const bool sent = SendAll(c.fd, answer, limits_.writeSeconds);
  // The connection is reused only if httplib handled the request, did not ask to close, and the
  // whole answer went out.
  c.keep = ok && !closed && sent;
}

void GatedHttpServer::Refuse(Connection& c, int status) {
  std::fprintf(stderr, "taxi-server: %s refused: %d\n", c.peer.c_str(), status);
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  // Tried once without waiting, so a client that does not read cannot hold up the gate; the
  // connection closes either way.
  [[maybe_unused]] const ssize_t n = send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  Close(c);
}

void GatedHttpServer::Close(Connection& c) {
  // Only counted connections give a place back. Dropping the entry at zero keeps the map from
  // growing with every address seen.
  if (c.counted && --perAddress_[c.peer] == 0) perAddress_.erase(c.peer);
  epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
  close(c.fd);
  // Destroys the connection, so it comes last and the reference is dead afterwards.
  connections_.erase(c.fd);
}

void GatedHttpServer::SweepDeadlines() {
  const Clock::time_point now = Clock::now();
  lastSweep_ = now;
  // Collected first, because closing erases from the map being walked.
  std::vector<Connection*> late;
  for (auto& [fd, c] : connections_) {
    if (c->state != Connection::State::Busy && now > c->deadline) late.push_back(c.get());
  }
  for (Connection* c : late) {
    // Nothing was asked, so there is nothing to answer.
    if (c->state == Connection::State::Idle) {
      Close(*c);
    } else {
      Refuse(*c, 408);  // too slow with its headers or body
    }
  }
}

}  // namespace server
