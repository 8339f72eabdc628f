#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What a request came to. The client fills it in on the main thread, from Poll(), never inside
// the call that started the request; until then `done` is false.
struct HttpResponse {
  bool done = false;  // finished: an answer, a failure or a time-out
  bool ok = false;    // an answer arrived with a 2xx status and a body within the limit
  long status = 0;    // the HTTP status, 0 when no answer arrived
  std::string error;  // why it failed ("timed out", "connection refused", "body over limit", ...)
  std::string body;   // the answer's bytes: text or an image file
};

// Limits of one request.
struct HttpRequestSettings {
  double connectTimeoutSeconds = 10;   // s
  double totalTimeoutSeconds = 30;     // s, connect included
  std::size_t maxBodyBytes = 1 << 20;  // bytes; a longer answer fails with "body over limit"
  long maxRedirects = 3;               // more fail the request
};

// Field name and value, sent URL-encoded in this order.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

// The game's one HTTP client: only http and https addresses, TLS verified against the system's
// certificates. Requests never block; Poll() moves them on once a frame. Main thread only.
class Http {
 public:
  virtual ~Http();

  static Http& Current();
  // Tests install their own client; nullptr brings back the default one.
  static void SetCurrent(std::unique_ptr<Http> http);
  // The address starts with http:// or https:// (in any case): the only schemes a client takes.
  static bool HasWebScheme(const std::string& url);

  virtual std::shared_ptr<const HttpResponse> Get(const std::string& url,
                                                  const HttpRequestSettings& limits = {}) = 0;
  virtual std::shared_ptr<const HttpResponse> PostForm(const std::string& url, const HttpForm& form,
                                                       const HttpRequestSettings& limits = {}) = 0;
  // Moves every transfer on and completes finished ones; never blocks.
  virtual void Poll() = 0;
  // Ends every transfer in flight; their responses finish as failed ("cancelled").
  virtual void CancelAll() = 0;
};

}  // namespace engine
