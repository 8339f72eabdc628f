/*
 * Runs HTTP requests without blocking, by putting one curl easy handle per request on a shared
 * multi handle. Get and PostForm both go through Start, which hands back a response that is not
 * done yet; the caller keeps it and watches for done. Poll has to be called again and again: it
 * alone moves bytes, and it fills in the response when curl reports the end. A request that cannot
 * be started goes to refused_ instead and is marked done by the next Poll. CancelAll ends both
 * kinds early.
 */
#include "engine/services/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/services/FormEncoding.h"

namespace engine {
namespace {

constexpr const char* kAllowedProtocols = "http,https";

long Milliseconds(double seconds) {
  return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

// One request's state. The easy handle holds raw pointers into it, so it lives on the heap and
// must not move while curl runs. The response is shared, so the caller's pointer outlives the
// transfer.
struct CurlHttp::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<HttpResponse> response = std::make_shared<HttpResponse>();
  std::string received;
  std::size_t maxBodyBytes = 0;
  bool overLimit = false;
  std::string postBody;  // curl reads it in place while the transfer runs
  char error[CURL_ERROR_SIZE] = {};

  // The handle goes first because it still refers to the header list. It must already be off the
  // multi handle, which Remove and CancelAll see to.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Subtracting from the limit avoids a sum that could wrap. With a limit of 100 and 90 bytes
    // received, 10 more are taken and 20 are refused.
    if (bytes > self->maxBodyBytes - std::min(self->maxBodyBytes, self->received.size())) {
      self->overLimit = true;
      return 0;  // ends the transfer with a write error
    }
    self->received.append(data, bytes);
    return bytes;
  }

  // Only a complete transfer passes its body on. A 404 is complete, so it keeps its body but gets
  // ok false and the error "HTTP 404".
  void Finish(CURLcode result) {
    HttpResponse& r = *response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    r.done = true;
    if (result == CURLE_OK) {
      r.body = std::move(received);
      r.ok = status >= 200 && status < 300;
      if (!r.ok) r.error = "HTTP " + std::to_string(status);
      return;
    }
    r.ok = false;
    switch (result) {
      case CURLE_WRITE_ERROR:
        r.error = overLimit ? "body over limit" : curl_easy_strerror(result);
        break;
      case CURLE_FILESIZE_EXCEEDED:  // the announced length was over the limit already
        r.error = "body over limit";
        break;
      case CURLE_OPERATION_TIMEDOUT:
        r.error = "timed out";
        break;
      case CURLE_COULDNT_CONNECT:
        r.error = "connection refused";
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        r.error = "too many redirects";
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
        r.error = "only http and https addresses";
        break;
      default:
        // The buffer has the more exact text, but curl does not fill it for every failure.
        r.error = error[0] ? std::string(error) : std::string(curl_easy_strerror(result));
        break;
    }
  }
};

CurlHttp::CurlHttp() {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  // Handles have to leave the multi handle before it is cleaned up.
  CancelAll();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<const HttpResponse> CurlHttp::Get(const std::string& url,
                                                  const HttpRequestSettings& limits) {
  return Start(url, nullptr, limits);
}

std::shared_ptr<const HttpResponse> CurlHttp::PostForm(const std::string& url, const HttpForm& form,
                                                       const HttpRequestSettings& limits) {
  const std::string body = EncodeForm(form);
  return Start(url, &body, limits);
}

std::shared_ptr<const HttpResponse> CurlHttp::Refuse(std::string error) {
  auto response = std::make_shared<HttpResponse>();
  response->error = std::move(error);
  refused_.push_back(response);
  return response;
}

// A null postBody makes a GET; an empty one still makes a POST.
std::shared_ptr<const HttpResponse> CurlHttp::Start(const std::string& url,
                                                    const std::string* postBody,
                                                    const HttpRequestSettings& limits) {
  if (!HasWebScheme(url)) return Refuse("only http and https addresses");
  if (!multi_) return Refuse("HTTP client unavailable");
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = curl_easy_init();
  if (!transfer->easy) return Refuse("HTTP client unavailable");
  transfer->maxBodyBytes = limits.maxBodyBytes;

  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Poll gets from a finished easy handle back to its Transfer through this pointer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "taxi");
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  // With no redirects allowed, a 302 arrives as a normal answer and Finish reports "HTTP 302". The
  // clamp on the next option matters because curl reads -1 as unlimited.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, std::max(0L, limits.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // This stops a body whose announced length is too big before it is read; Write catches those
  // that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  if (postBody) {
    // PostForm's string is gone once that call returns, so the transfer needs its own copy.
    transfer->postBody = *postBody;
    // Servers that do not answer "100 Continue" would cost a second of waiting.
    transfer->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->postBody.size()));
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    return Refuse("HTTP client unavailable");
  }
  std::shared_ptr<const HttpResponse> response = transfer->response;
  transfers_.push_back(std::move(transfer));
  return response;
}

void CurlHttp::Poll() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (auto& response : refused_) response->done = true;
  refused_.clear();
  if (!multi || transfers_.empty()) return;

  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (!transfer) continue;
    // The result has to be read before Remove, as taking the handle off the multi handle
    // invalidates the message.
    transfer->Finish(message->data.result);
    Remove(*transfer);
  }
}

void CurlHttp::Remove(Transfer& transfer) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
  std::erase_if(transfers_, [&transfer](const auto& t) { return t.get() == &transfer; });
}

void CurlHttp::CancelAll() {
  for (auto& response : refused_) response->done = true;
  refused_.clear();
  for (auto& transfer : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    HttpResponse& r = *transfer->response;
    r.done = true;
    r.ok = false;
    r.error = "cancelled";
  }
  if (!transfers_.empty())
    Log::Info("HTTP: cancelled " + std::to_string(transfers_.size()) + " transfer(s)");
  transfers_.clear();
}

}  // namespace engine
