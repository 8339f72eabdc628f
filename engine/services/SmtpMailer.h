#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sockaddr;

#include "engine/services/Mailer.h"

namespace engine {

class Settings;

enum class SmtpSecurity {
  StartTls,     // plain connection upgraded with STARTTLS, which the server must offer
  ImplicitTls,  // TLS from the first byte (smtps, usually port 465)
  None,         // no encryption: only to a server on this machine (by its resolved address)
};

// Where and how mail goes out.
struct SmtpSettings {
  std::string host;      // "" means no server is set
  int port = 587;        // TCP port
  std::string user;      // account name; "" sends without logging in
  std::string password;  // never logged
  SmtpSecurity security = SmtpSecurity::StartTls;
  long timeoutMs = 30000;         // ms for the whole send, the closing QUIT included
  long replyTimeoutSeconds = 15;  // s to wait for each reply of the server
  long connectTimeoutMs = 15000;  // ms to connect

  // Keys "mail.host", "mail.port", "mail.user", "mail.password" (or the environment's
  // TAXI_MAIL_PASSWORD through the settings) and "mail.tls": "starttls", "implicit" or "none".
  static SmtpSettings FromSettings(const Settings& settings);
};

// Sends mail over SMTP with libcurl, each mail on a worker thread of its own so the frame loop
// never waits. TLS certificates are verified against the system's store. Credentials are sent
// only over an encrypted connection or to a loopback server. A cancel shuts the send's socket,
// so it ends within a second whatever reply libcurl waits for; destroying the mailer cancels
// the sends still under way and waits for their threads.
class SmtpMailer : public Mailer {
 public:
  explicit SmtpMailer(SmtpSettings settings);
  ~SmtpMailer() override;
  SmtpMailer(const SmtpMailer&) = delete;
  SmtpMailer& operator=(const SmtpMailer&) = delete;

  std::shared_ptr<const MailSend> Send(const MailMessage& message) override;
  void Cancel(const MailSend& send) override;

  // The message as it goes on the wire (headers, blank line, body; CRLF line ends), or "" when
  // an address or the subject could break the headers.
  static std::string Format(const MailMessage& message, const std::string& date);
  // Why these settings cannot send; "" when they can. A host name is judged by the address it
  // resolves to when the send connects.
  static std::string Problem(const SmtpSettings& settings);
  // 127.0.0.0/8, ::1 or an IPv4-mapped 127.x address.
  static bool IsLoopbackAddress(const sockaddr& address);

  struct Job;  // one send under way, shared with libcurl's callbacks

 private:
  static void Run(const SmtpSettings& settings, Job& job);
  void JoinFinished();

  SmtpSettings settings_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace engine
