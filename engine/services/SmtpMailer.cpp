/*
 * Sends plain-text mail over SMTP with libcurl, one background thread per message. Send validates
 * the settings and message, formats the payload and starts a thread that executes Run, while the
 * caller keeps a shared result to watch. Jobs stay in a mutex-guarded list until a later Send or
 * the destructor joins them. The stop flag is shared by all transfers and lets the destructor cut
 * them short.
 */
#include "engine/services/SmtpMailer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine/services/Settings.h"

namespace engine {

// Owns what one transfer needs for as long as its thread runs. The result is shared with the
// caller, so it can outlive the job.
struct SmtpMailer::Job {
  std::shared_ptr<MailSend> result = std::make_shared<MailSend>();
  MailMessage message;
  std::string payload;
  size_t sent = 0;  // bytes of the payload handed to curl
  std::atomic<bool> finished = false;
  std::thread thread;
};

namespace {

// A line break in the subject would end that header and turn the rest into further header lines.
bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// An address goes inside <...> on the wire: no spaces, brackets or line breaks, one '@'.
bool IsPlainAddress(const std::string& address) {
  if (address.empty() || std::count(address.begin(), address.end(), '@') != 1) return false;
  // As unsigned char, bytes above 0x7F compare greater than a space and pass; as negative chars
  // they would be refused with the control characters.
  return std::none_of(address.begin(), address.end(), [](unsigned char c) {
    return c <= ' ' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
           c == '"' || c == '\\' || c == 0x7F;
  });
}

// The host is pasted into a URL, so characters with a meaning there, such as '/' and '@', are
// refused. The colon is allowed for IPv6 addresses, written without brackets.
bool IsPlainHost(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':';
  });
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Uses UTC to match the fixed +0000, as in "Thu, 01 Jan 1970 00:00:00 +0000". gmtime_r fills a
// local struct instead of the static one gmtime shares between threads.
std::string RfcDate() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// Curl calls this until it returns 0, which marks the end of the mail. With 100000 bytes and a
// 65536-byte buffer the calls return 65536, 34464 and 0.
size_t ReadPayload(char* buffer, size_t size, size_t count, void* user) {
  auto* payload = static_cast<std::pair<const std::string*, size_t*>*>(user);
  const std::string& text = *payload->first;
  size_t& sent = *payload->second;
  size_t n = std::min(size * count, text.size() - sent);
  std::memcpy(buffer, text.data() + sent, n);
  sent += n;
  return n;
}

// A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which Run reports as
// "cancelled".
int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Runs from the constructor, so curl's global state is ready before any mail thread calls
// curl_easy_init.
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
  // Any unrecognised value falls back to StartTls, so a typing mistake cannot switch encryption
  // off.
  s.security = tls == "none"       ? SmtpSecurity::None
               : tls == "implicit" ? SmtpSecurity::ImplicitTls
                                   : SmtpSecurity::StartTls;
  return s;
}

SmtpMailer::SmtpMailer(SmtpSettings settings) : settings_(std::move(settings)) {
  InitCurlOnce();
}

SmtpMailer::~SmtpMailer() {
  // Must come before the joins, which would otherwise wait for each transfer to finish or time
  // out. The threads read settings_ and stop_ by reference, so they have to end before the members
  // go.
  stop_ = true;
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) {
    if (job->thread.joinable()) job->thread.join();
  }
}

// Returns the first problem found, or an empty string when the settings can be used.
std::string SmtpMailer::Problem(const SmtpSettings& s) {
  if (s.host.empty()) return "no mail server is set (mail.host)";
  if (!IsPlainHost(s.host)) return "the mail server's name is not a host name";
  if (s.port <= 0 || s.port > 65535) return "the mail server's port is out of range";
  if (s.security == SmtpSecurity::None && !IsLoopback(s.host)) {
    return "an unencrypted connection is only allowed to a server on this machine";
  }
  return {};
}

// An empty result means the message was refused; an accepted one always has its headers, so Send
// can tell the two apart.
std::string SmtpMailer::Format(const MailMessage& m, const std::string& date) {
  if (!IsPlainAddress(m.from) || !IsPlainAddress(m.to) || HasLineBreak(m.subject)) return {};
  std::string body;
  for (size_t i = 0; i < m.body.size(); ++i) {
    char c = m.body[i];
    if (c == '\r') {
      // Skips the LF of a CR LF pair, which would otherwise count as a second break. CR LF, a lone
      // CR and a lone LF each come out as one CR LF.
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
  // Makes the text end in a line break. The size test comes first because size() - 2 would wrap
  // around for a shorter body.
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text;
}

std::shared_ptr<const MailSend> SmtpMailer::Send(const MailMessage& message) {
  // Clears out finished jobs here, so the list does not grow with every mail sent.
  JoinFinished();
  auto job = std::make_unique<Job>();
  job->message = message;
  std::shared_ptr<MailSend> result = job->result;
  std::string problem = Problem(settings_);
  job->payload = Format(message, RfcDate());
  if (problem.empty() && job->payload.empty())
    problem = "the sender, recipient or subject is malformed";
  if (!problem.empty()) {
    // A refusal is reported through the same result object as a failed transfer, already done and
    // with no thread started.
    result->error = problem;
    result->done = true;
    return result;
  }
  // The reference stays valid after the move below: only the unique_ptr moves into the list, the
  // Job keeps its address.
  Job& running = *job;
  job->thread = std::thread([this, &running] {
    Run(settings_, running, stop_);
    // Last action of the thread, so a join made after seeing it returns almost at once.
    running.finished = true;
  });
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  return result;
}

void SmtpMailer::JoinFinished() {
  std::lock_guard lock(mutex_);
  for (auto& job : jobs_) {
    if (job->finished && job->thread.joinable()) job->thread.join();
  }
  // Jobs enter the list with a started thread, so one that is no longer joinable has been joined
  // and can be destroyed.
  std::erase_if(jobs_, [](const auto& job) { return !job->thread.joinable(); });
}

void SmtpMailer::Run(const SmtpSettings& s, Job& job, const std::atomic<bool>& stop) {
  MailSend& result = *job.result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "cannot start a mail transfer";
    result.done = true;
    return;
  }
  const bool implicitTls = s.security == SmtpSecurity::ImplicitTls;
  // An IPv6 address needs brackets to keep its colons apart from the port: "::1" with port 587
  // gives "[::1]:587".
  const std::string host = s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host;
  const std::string url =
      std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(s.port);
  const std::string from = "<" + job.message.from + ">";
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + job.message.to + ">").c_str());
  // Curl keeps only pointers to this pair, the recipient list and the error buffer, so they must
  // live until the transfer ends.
  std::pair<const std::string*, size_t*> payload{&job.payload, &job.sent};
  char errorText[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL fails the transfer when the server offers no TLS, instead of carrying on
  // unencrypted.
  if (s.security == SmtpSecurity::StartTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_ALL);
  if (!s.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPayload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
  // Makes curl send a message from the read callback rather than issue a plain SMTP command.
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
  // Keeps curl from using signals for timeouts, which does not work well in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Progress reporting is off by default, and CheckStop would then never be called.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);

  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    result.ok = true;
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "cancelled";
  } else {
    // Curl does not fill the buffer for every error, so the general text for the code serves as a
    // fallback.
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  // Set after ok or error has been written, as the final step for the result.
  result.done = true;
}

}  // namespace engine
