/*
 * Sends each mail on its own thread through libcurl's SMTP support and reports the outcome in a
 * shared MailSend. Send checks settings and message first, so a refused mail gets its error at
 * once and starts no thread; otherwise a Job carries the state of the transfer and Run drives it.
 * libcurl calls back into the Job to fetch the payload, to ask whether to stop, and to open and
 * close sockets. The mailer's mutex_ guards the job list and each Job's socketMutex guards its
 * sockets; where both are needed, mutex_ is taken first.
 */
#include "engine/services/SmtpMailer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine/services/Settings.h"

namespace engine {

// Must stay at one address until its thread is joined, because the thread and libcurl's callbacks
// hold plain references to it. The result is shared with the caller and may outlive the Job.
struct SmtpMailer::Job {
  std::shared_ptr<MailSend> result = std::make_shared<MailSend>();
  MailMessage message;
  std::string payload;
  size_t sent = 0;  // bytes of the payload handed to curl
  std::chrono::steady_clock::time_point deadline;
  bool loopbackOnly = false;
  bool refusedAddress = false;  // a connection to another machine was refused
  bool timedOut = false;
  // Atomic because CheckStop reads it without socketMutex while another thread may be cancelling.
  std::atomic<bool> cancelled = false;
  std::atomic<bool> finished = false;
  std::thread thread;

  // The sockets libcurl has open for this send, so that a cancel can shut them.
  std::mutex socketMutex;
  std::vector<curl_socket_t> sockets;

  // Setting the flag and shutting the sockets under one lock leaves no gap: a socket opened before
  // is in the list and gets shut, one asked for afterwards is refused by OpenSocket. It uses
  // shutdown, not close, because libcurl still owns the descriptor and closes it through
  // CloseSocket.
  void Cancel() {
    std::lock_guard lock(socketMutex);
    cancelled = true;
    for (curl_socket_t socket : sockets) shutdown(socket, SHUT_RDWR);
  }
};

namespace {

constexpr const char* kOnlyThisMachine =
    "an unencrypted connection is only allowed to a server on this machine";

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// An address goes inside <...> on the wire: no spaces, brackets or line breaks, one '@'.
bool IsPlainAddress(const std::string& address) {
  if (address.empty() || std::count(address.begin(), address.end(), '@') != 1) return false;
  // As unsigned char, bytes from 0x80 up do not turn negative and fall under c <= ' '. That
  // comparison also catches CR, LF and tab.
  return std::none_of(address.begin(), address.end(), [](unsigned char c) {
    return c <= ' ' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
           c == '"' || c == '\\' || c == 0x7F;
  });
}

// The host is pasted into the URL in Run, so characters such as '/', '@' or '?' that would change
// the URL's meaning are refused. ':' passes for the sake of IPv6 literals.
bool IsPlainHost(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':';
  });
}

// An IP literal's address, for judging it before any connection; false for a host name.
bool ParseAddress(const std::string& host, sockaddr_storage& address) {
  // Both views share this one buffer; the family is set only after a successful parse, and
  // IsLoopbackAddress chooses its view by it.
  std::memset(&address, 0, sizeof address);
  auto& v4 = reinterpret_cast<sockaddr_in&>(address);
  auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    return true;
  }
  if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    return true;
  }
  return false;
}

// The time is taken in UTC to match the fixed +0000 offset.
std::string RfcDate() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

size_t ReadPayload(char* buffer, size_t size, size_t count, void* user) {
  auto* payload = static_cast<std::pair<const std::string*, size_t*>*>(user);
  const std::string& text = *payload->first;
  size_t& sent = *payload->second;
  // Hands over no more than what is left. A payload of 10000 bytes read through a 4096-byte buffer
  // goes out as 4096, 4096 and 1808; the next call returns 0, which tells libcurl that the mail is
  // complete.
  size_t n = std::min(size * count, text.size() - sent);
  std::memcpy(buffer, text.data() + sent, n);
  sent += n;
  return n;
}

// libcurl asks about once a second, also while it waits for a reply.
int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& job = *static_cast<SmtpMailer::Job*>(user);
  if (std::chrono::steady_clock::now() >= job.deadline) job.timedOut = true;
  // A nonzero answer makes libcurl abort the transfer with an error; Run then reads the flags to
  // tell the reason.
  return job.cancelled || job.timedOut ? 1 : 0;
}

// The address is the one libcurl resolved and is about to connect to, so a name that merely
// looks local cannot take an unencrypted mail elsewhere.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
  auto& job = *static_cast<SmtpMailer::Job*>(user);
  if (job.loopbackOnly && !SmtpMailer::IsLoopbackAddress(address->addr)) {
    job.refusedAddress = true;
    return CURL_SOCKET_BAD;
  }
  // Held from the check of cancelled until the socket is listed, so that Cancel cannot slip in
  // between and miss it.
  std::lock_guard lock(job.socketMutex);
  if (job.cancelled) return CURL_SOCKET_BAD;
  curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
  if (socket != CURL_SOCKET_BAD) job.sockets.push_back(socket);
  return socket;
}

int CloseSocket(void* user, curl_socket_t socket) {
  auto& job = *static_cast<SmtpMailer::Job*>(user);
  std::lock_guard lock(job.socketMutex);
  // Delisting and closing share one lock: the system may reuse a closed descriptor's number at
  // once, and Cancel must not shut a socket that belongs to something else.
  std::erase(job.sockets, socket);
  return close(socket);
}

// libcurl's global setup has to happen before the first handle is made, and just once however many
// mailers are constructed.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

SmtpSettings SmtpSettings::FromSettings(const Settings& settings) {
  SmtpSettings s;
  s.host = settings.GetString("mail.host");
  s.port = settings.GetInt("mail.port", s.port);
  s.user = settings.GetString("mail.user");
  s.password = settings.GetString("mail.password");
  const std::string tls = settings.GetString("mail.tls", "starttls");
  // Any unrecognised value falls to StartTls, so a misspelt setting does not turn encryption off.
  s.security = tls == "none"       ? SmtpSecurity::None
               : tls == "implicit" ? SmtpSecurity::ImplicitTls
                                   : SmtpSecurity::StartTls;
  return s;
}

SmtpMailer::SmtpMailer(SmtpSettings settings) : settings_(std::move(settings)) {
  InitCurlOnce();
}

// Cancels every job before joining the first, so the threads wind down side by side. The joins
// must come before settings_ and the jobs go away, since the threads use both; holding mutex_
// meanwhile cannot deadlock because the threads never take it.
SmtpMailer::~SmtpMailer() {
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) job->Cancel();
  for (auto& job : jobs_) {
    if (job->thread.joinable()) job->thread.join();
  }
}

void SmtpMailer::Cancel(const MailSend& send) {
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) {
    // Matches by the address of the MailSend that Send returned; a job already removed from the
    // list simply finds no match.
    if (job->result.get() == &send) job->Cancel();
  }
}

bool SmtpMailer::IsLoopbackAddress(const sockaddr& address) {
  if (address.sa_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (address.sa_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
    return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
  }
  return false;
}

std::string SmtpMailer::Problem(const SmtpSettings& s) {
  if (s.host.empty()) return "no mail server is set (mail.host)";
  if (!IsPlainHost(s.host)) return "the mail server's name is not a host name";
  if (s.port <= 0 || s.port > 65535) return "the mail server's port is out of range";
  sockaddr_storage address;
  if (s.security == SmtpSecurity::None && ParseAddress(s.host, address) &&
      !IsLoopbackAddress(reinterpret_cast<const sockaddr&>(address))) {
    return kOnlyThisMachine;
  }
  return {};
}

std::string SmtpMailer::Format(const MailMessage& m, const std::string& date) {
  if (!IsPlainAddress(m.from) || !IsPlainAddress(m.to) || HasLineBreak(m.subject)) return {};
  std::string body;
  for (size_t i = 0; i < m.body.size(); ++i) {
    char c = m.body[i];
    if (c == '\r') {
      // Skips the LF of a CRLF pair so that it counts as one line end: "a\rb\nc\r\n" becomes
      // "a\r\nb\r\nc\r\n".
      if (i + 1 < m.body.size() && m.body[i + 1] == '\n') ++i;
      body += "\r\n";
    } else if (c == '\n') {
      body += "\r\n";
    } else {
      body += c;
    }
  }
  std::string text;
  text += "Date: " + date + "\r\n";
  text += "From: <" + m.from + ">\r\n";
  text += "To: <" + m.to + ">\r\n";
  text += "Subject: " + m.subject + "\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += "Content-Type: text/plain; charset=UTF-8\r\n";
  text += "Content-Transfer-Encoding: 8bit\r\n";
  text += "\r\n";
  text += body;
  // The text has to end in a line break; one is added only if the body lacks it, also when the
  // body is empty.
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text;
}

std::shared_ptr<const MailSend> SmtpMailer::Send(const MailMessage& message) {
  JoinFinished();
  auto job = std::make_unique<Job>();
  job->message = message;
  std::shared_ptr<MailSend> result = job->result;
  std::string problem = Problem(settings_);
  job->payload = Format(message, RfcDate());
  // An empty payload is Format's sign of refusal; a problem with the settings takes precedence
  // over it.
  if (problem.empty() && job->payload.empty())
    problem = "the sender, recipient or subject is malformed";
  if (!problem.empty()) {
    result->error = problem;
    result->done = true;
    return result;
  }
  // Moving the unique_ptr into jobs_ below does not move the Job, so this reference stays valid
  // for the thread. The fields the callbacks read are set before the thread starts.
  Job& running = *job;
  job->loopbackOnly = settings_.security == SmtpSecurity::None;
  job->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.timeoutMs);
  job->thread = std::thread([this, &running] {
    Run(settings_, running);
    running.finished = true;
  });
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  return result;
}

void SmtpMailer::JoinFinished() {
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) {
    // finished is the last thing a thread sets, so this join does not wait for a transfer. A
    // joined thread is no longer joinable, which is how the erase below recognises the jobs to
    // drop.
    if (job->finished && job->thread.joinable()) job->thread.join();
  }
  std::erase_if(jobs_, [](const auto& job) { return !job->thread.joinable(); });
}

void SmtpMailer::Run(const SmtpSettings& s, Job& job) {
  MailSend& result = *job.result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "cannot start a mail transfer";
    result.done = true;
    return;
  }
  const bool implicitTls = s.security == SmtpSecurity::ImplicitTls;
  const std::string host = s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host;
  const std::string url =
      std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(s.port);
  const std::string from = "<" + job.message.from + ">";
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + job.message.to + ">").c_str());
  std::pair<const std::string*, size_t*> payload{&job.payload, &job.sent};
  char errorText[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the send fail if the server does not upgrade to TLS, instead of carrying
  // on in plain text.
  if (s.security == SmtpSecurity::StartTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_ALL);
  if (!s.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPayload);
  // libcurl keeps only the pointer, as it does for errorText, so both locals must live until the
  // transfer is over.
  curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, s.replyTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
  // The connection closes with this handle's limits and cancel; a kept connection would say
  // QUIT later from libcurl's own handle, which waits 120 s for the reply.
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  // Keeps libcurl from using signals for timeouts, which would be unsafe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Without this libcurl would not call CheckStop at all.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &job);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &job);

  CURLcode code = curl_easy_perform(curl);
  // Success is tested first, so a mail that went out counts as sent even if a cancel came late.
  // The flags come before libcurl's own text, which would only describe the aborted transfer.
  if (code == CURLE_OK) {
    result.ok = true;
  } else if (job.cancelled) {
    result.error = "cancelled";
  } else if (job.refusedAddress) {
    result.error = kOnlyThisMachine;
  } else if (job.timedOut) {
    result.error =
        "the mail server did not finish within " + std::to_string(s.timeoutMs / 1000) + " s";
  } else {
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  // Comes last, after ok or error is filled in and libcurl has let go of the Job.
  result.done = true;
}

}  // namespace engine
