#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Http.h"

struct emscripten_fetch_t;

namespace engine {

// The browser's HTTP client, on Emscripten's fetch API: the browser runs each request between
// frames and Poll() hands over the ones that finished. The browser follows redirects itself
// (its own limit), reads an answer to its end before the body limit can be applied, checks TLS
// against its own store, and a page may only reach servers that allow its origin.
class FetchHttp : public Http {
 public:
  FetchHttp();
  ~FetchHttp() override;
  FetchHttp(const FetchHttp&) = delete;
  FetchHttp& operator=(const FetchHttp&) = delete;

  std::shared_ptr<const HttpResponse> Get(const std::string& url,
                                          const HttpRequestSettings& limits = {}) override;
  std::shared_ptr<const HttpResponse> PostForm(const std::string& url, const HttpForm& form,
                                               const HttpRequestSettings& limits = {}) override;
  void Poll() override;
  void CancelAll() override;

 private:
  struct Transfer;

  std::shared_ptr<const HttpResponse> Start(const std::string& url, const char* method,
                                            std::string body, const HttpRequestSettings& limits);
  static void Succeeded(emscripten_fetch_t* fetch);
  static void Failed(emscripten_fetch_t* fetch);
  static void Close(emscripten_fetch_t* fetch);

  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
