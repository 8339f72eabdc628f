/*
 * Takes a subject and a text from a web form, checks them, counts them against a sliding time
 * window and hands them to a sender function that reports failure as text. Install adds the route,
 * Relay makes the decisions, and the sender built by SmtpSender composes the message and drives
 * libcurl. Requests may run on several threads at once: the list of recent sends is the state they
 * change in common, and a mutex guards it, while each mail gets its own curl handle.
 */
#include "server/FeedbackRelay.h"

#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace server {
namespace {

// The lambda takes unsigned char so that UTF-8 bytes from 0x80 up pass; as signed values they
// would be below 0x20 and be rejected.
bool HasControlBytes(const std::string& text, bool linesAllowed) {
  return std::any_of(text.begin(), text.end(), [linesAllowed](unsigned char c) {
    if (linesAllowed && (c == '\n' || c == '\r' || c == '\t')) return false;
    return c < 0x20 || c == 0x7F;
  });
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// gmtime_r fills a local struct, so senders on several threads do not share a buffer. The fixed
// +0000 holds because the time is UTC.
std::string RfcDate() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// Headers, a blank line, the text with CRLF line ends, and a leading dot doubled on each line.
std::string MailText(const SmtpRelaySettings& s, const std::string& subject,
                     const std::string& body) {
  // The subject goes into the headers as it is, so a line end in it would start a new header.
  // Relay rejects those before the sender runs.
  std::string text = "Date: " + RfcDate() + "\r\nFrom: <" + s.from + ">\r\nTo: <" + s.to +
                     ">\r\nSubject: " + subject +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                     "Content-Transfer-Encoding: 8bit\r\n\r\n";
  bool lineStart = true;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r' || c == '\n') {
      // A CRLF pair counts as one line end: "a\r\nb" gives one break, while "a\n\nb" gives two.
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
      text += "\r\n";
      lineStart = true;
      continue;
    }
    if (lineStart && c == '.') text += '.';
    text += c;
    lineStart = false;
  }
  return text + "\r\n";
}

// Holds a reference, so the text must outlive the transfer that reads it.
struct Payload {
  const std::string& text;
  std::size_t sent = 0;
};

// libcurl calls this until it returns 0, which marks the end of the mail. With 100 bytes of text
// and room for 64, the calls return 64, 36 and 0.
std::size_t ReadPayload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& payload = *static_cast<Payload*>(user);
  const std::size_t n = std::min(size * count, payload.text.size() - payload.sent);
  std::copy_n(payload.text.data() + payload.sent, n, buffer);
  payload.sent += n;
  return n;
}

}  // namespace

FeedbackRelay::FeedbackRelay(Sender sender, FeedbackLimits limits)
    : sender_(std::move(sender)), limits_(limits) {}

// The settings are captured by value, so the sender does not depend on the caller's copy. An empty
// host gives a null sender, which Relay answers with 503.
FeedbackRelay::Sender FeedbackRelay::SmtpSender(SmtpRelaySettings s) {
  if (s.host.empty()) return nullptr;
  return [s](const std::string& subject, const std::string& body) -> std::string {
    const bool encrypted = s.security != "none";
    if (!encrypted && !IsLoopback(s.host)) return "SMTP without TLS only to this machine";
    CURL* curl = curl_easy_init();
    if (!curl) return "cannot start libcurl";
    const std::string url =
        (s.security == "implicit" ? "smtps://" : "smtp://") + s.host + ":" + std::to_string(s.port);
    const std::string text = MailText(s, subject, body);
    Payload payload{text};
    const std::string from = "<" + s.from + ">";
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + s.to + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of going
    // on in plain text.
    if (s.security == "starttls") curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_ALL);
    if (!s.user.empty() && (encrypted || IsLoopback(s.host))) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPayload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
    // Keeps libcurl from using signals for timeouts, which is needed in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result == CURLE_OK ? std::string() : std::string(curl_easy_strerror(result));
  };
}

// Checking and counting happen under one lock, so two requests cannot both take the last place.
// With the default limits, mails at minutes 0, 10 and 20 block a fourth at minute 59; at minute 60
// the first is dropped and a new one passes. Refused attempts are not recorded and do not lengthen
// the wait.
bool FeedbackRelay::Admit(const std::string& address, std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(mutex_);
  while (!sent_.empty() && now - sent_.front().first >= limits_.window) sent_.pop_front();
  const auto fromAddress = std::count_if(sent_.begin(), sent_.end(),
                                         [&address](const auto& s) { return s.second == address; });
  if (fromAddress >= limits_.perAddress || static_cast<int>(sent_.size()) >= limits_.perServer) {
    return false;
  }
  sent_.emplace_back(now, address);
  return true;
}

FeedbackRelay::Answer FeedbackRelay::Relay(const std::string& address, const std::string& subject,
                                           const std::string& body,
                                           std::chrono::steady_clock::time_point now) {
  if (!sender_) return {503, "feedback mail is not set up on this server"};
  if (subject.empty() || subject.size() > limits_.maxSubject || HasControlBytes(subject, false)) {
    return {400, "the subject must be one line of 1 to " + std::to_string(limits_.maxSubject) +
                     " bytes"};
  }
  if (body.empty() || body.size() > limits_.maxBody || HasControlBytes(body, true)) {
    return {400, "the text must be 1 to " + std::to_string(limits_.maxBody) + " bytes"};
  }
  // Comes after the checks, so malformed input uses up no allowance, and before the send, so a
  // mail that fails still counts. The lock is already released while the slow send runs.
  if (!Admit(address, now)) return {429, "too many mails: try again later"};
  const std::string error = sender_(subject, body);
  if (!error.empty()) return {502, "the mail could not be sent"};
  return {200, "sent"};
}

// The handler keeps a pointer to this relay, which must outlive the server's request handling. A
// missing parameter reads as "" and ends in a 400.
void FeedbackRelay::Install(httplib::Server& http) {
  http.Post("/feedback", [this](const httplib::Request& req, httplib::Response& res) {
    const Answer answer = Relay(req.remote_addr, req.get_param_value("subject"),
                                req.get_param_value("body"), std::chrono::steady_clock::now());
    res.status = answer.status;
    // 3600 seconds is the default window of one hour.
    if (answer.status == 429) res.set_header("Retry-After", "3600");
    res.set_content(answer.text + "\n", "text/plain; charset=utf-8");
  });
}

}  // namespace server
