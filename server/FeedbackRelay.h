#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}  // namespace httplib

namespace server {

// Where the players' feedback goes and how, from taxi-server's command line. The password comes
// from the environment (TAXI_SMTP_PASSWORD), never from the command line, and is never logged.
struct SmtpRelaySettings {
  std::string host;                   // "" leaves the feedback route answering "not set up"
  int port = 587;                     // TCP port
  std::string user;                   // "" sends without logging in
  std::string password;               // sent only over TLS or to a loopback server
  std::string security = "starttls";  // "starttls", "implicit" (smtps) or "none" (loopback only)
  std::string from;                   // the server's own sender address
  std::string to;                     // the support mailbox: the only recipient there is
};

// Limits that keep the route from becoming a way to flood the support mailbox.
struct FeedbackLimits {
  int perAddress = 3;                                   // mails from one client address...
  int perServer = 30;                                   // ...and from everyone together...
  std::chrono::seconds window = std::chrono::hours(1);  // ...within this time
  std::size_t maxSubject = 200;                         // bytes, one line
  std::size_t maxBody = 4000;                           // bytes
};

// POST /feedback (subject, body): a browser cannot speak SMTP, so the page hands the player's
// feedback here and the server mails it to its own support address. Sender and recipient are
// the server's; the request sets neither, so the route relays to nobody else.
class FeedbackRelay {
 public:
  // Sends one mail; returns "" when it went, else why not.
  using Sender = std::function<std::string(const std::string& subject, const std::string& body)>;

  FeedbackRelay(Sender sender, FeedbackLimits limits = {});
  // A sender on libcurl's SMTP with these settings; nullptr when no host is set.
  static Sender SmtpSender(SmtpRelaySettings settings);
  void Install(httplib::Server& http);

  struct Answer {
    int status;
    std::string text;
  };
  Answer Relay(const std::string& address, const std::string& subject, const std::string& body,
               std::chrono::steady_clock::time_point now);

 private:
  // Forgets sends older than the window and says whether one more is allowed; counts it if so.
  bool Admit(const std::string& address, std::chrono::steady_clock::time_point now);

  Sender sender_;
  FeedbackLimits limits_;
  std::mutex mutex_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> sent_;
};

}  // namespace server
