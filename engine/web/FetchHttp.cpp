#include "engine/web/FetchHttp.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/services/FormEncoding.h"

namespace engine {
struct FetchHttp::Transfer {
  std::shared_ptr<HttpResponse> response = std::make_shared<HttpResponse>();
  HttpResponse result;     // what the browser reported; published by Poll()
  bool finished = false;   // the browser is done with it
  bool abandoned = false;  // cancelled in flight: the browser's callback frees it
  std::string body;        // must live until the browser has sent it
  std::size_t maxBodyBytes = 0;
  double startedMs = 0;
  double timeoutMs = 0;
};

FetchHttp::FetchHttp() = default;

FetchHttp::~FetchHttp() {
  CancelAll();
}

std::shared_ptr<const HttpResponse> FetchHttp::Get(const std::string& url,
                                                   const HttpRequestSettings& limits) {
  return Start(url, "GET", {}, limits);
}

std::shared_ptr<const HttpResponse> FetchHttp::PostForm(const std::string& url,
                                                        const HttpForm& form,
                                                        const HttpRequestSettings& limits) {
  return Start(url, "POST", EncodeForm(form), limits);
}

std::shared_ptr<const HttpResponse> FetchHttp::Start(const std::string& url, const char* method,
                                                     std::string body,
                                                     const HttpRequestSettings& limits) {
  auto transfer = std::make_unique<Transfer>();
  std::shared_ptr<const HttpResponse> response = transfer->response;
  // A request that never reaches the network still finishes in the next Poll().
  if (!HasWebScheme(url)) {
    transfer->result.error = "only http and https addresses";
    transfer->finished = true;
    transfers_.push_back(std::move(transfer));
    return response;
  }
  transfer->body = std::move(body);
  transfer->maxBodyBytes = limits.maxBodyBytes;
  transfer->startedMs = emscripten_get_now();
  transfer->timeoutMs = limits.totalTimeoutSeconds * 1000;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0, transfer->timeoutMs));
  attr.userData = transfer.get();
  attr.onsuccess = &FetchHttp::Succeeded;
  attr.onerror = &FetchHttp::Failed;
  static const char* kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded",
                                       nullptr};
  if (std::strcmp(method, "POST") == 0) {
    attr.requestHeaders = kFormHeaders;
    attr.requestData = transfer->body.data();
    attr.requestDataSize = transfer->body.size();
  }
  if (!emscripten_fetch(&attr, url.c_str())) {
    transfer->result.error = "HTTP client unavailable";
    transfer->finished = true;
  }
  transfers_.push_back(std::move(transfer));
  return response;
}

void FetchHttp::Succeeded(emscripten_fetch_t* fetch) {
  auto* transfer = static_cast<Transfer*>(fetch->userData);
  if (!transfer) return;
  HttpResponse& r = transfer->result;
  r.status = fetch->status;
  // The browser cannot stop an answer part way, so the limit holds for what reaches the game.
  if (fetch->numBytes > transfer->maxBodyBytes) {
    r.error = "body over limit";
  } else {
    r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    r.ok = r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
  }
  Close(fetch);
}

void FetchHttp::Failed(emscripten_fetch_t* fetch) {
  auto* transfer = static_cast<Transfer*>(fetch->userData);
  if (!transfer) return;
  HttpResponse& r = transfer->result;
  r.status = fetch->status;
  if (r.status != 0) {
    r.error = "HTTP " + std::to_string(r.status);
  } else if (transfer->timeoutMs > 0 &&
             emscripten_get_now() - transfer->startedMs >= transfer->timeoutMs) {
    r.error = "timed out";
  } else {
    // The browser does not say why: refused, no route, or a server that denies this origin.
    r.error = "connection failed";
  }
  Close(fetch);
}

// Closing a fetch that the browser has not marked done (a time-out) calls its error handler
// once more; the cleared userData makes that call return at once.
void FetchHttp::Close(emscripten_fetch_t* fetch) {
  auto* transfer = static_cast<Transfer*>(fetch->userData);
  fetch->userData = nullptr;
  transfer->finished = true;
  emscripten_fetch_close(fetch);
  if (transfer->abandoned) delete transfer;
}

void FetchHttp::Poll() {
  std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& transfer) {
    if (!transfer->finished) return false;
    transfer->result.done = true;
    *transfer->response = std::move(transfer->result);
    return true;
  });
}

// The browser's requests cannot be stopped once sent: those in flight finish unseen and free
// themselves.
void FetchHttp::CancelAll() {
  for (auto& transfer : transfers_) {
    HttpResponse& r = *transfer->response;
    r = HttpResponse{};
    r.done = true;
    r.error = "cancelled";
    if (!transfer->finished) {
      transfer->abandoned = true;
      transfer.release();
    }
  }
  transfers_.clear();
}

}  // namespace engine
