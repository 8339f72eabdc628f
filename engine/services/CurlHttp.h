#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Http.h"

namespace engine {

// The desktop HTTP client on libcurl's multi interface: every transfer runs inside Poll(), which
// only does the work that is ready and returns, so a slow or silent server never holds a frame.
class CurlHttp : public Http {
 public:
  CurlHttp();
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  std::shared_ptr<const HttpResponse> Get(const std::string& url,
                                          const HttpRequestSettings& limits = {}) override;
  std::shared_ptr<const HttpResponse> PostForm(const std::string& url, const HttpForm& form,
                                               const HttpRequestSettings& limits = {}) override;
  void Poll() override;
  void CancelAll() override;

  // Transfers started and not yet finished.
  std::size_t inFlight() const { return transfers_.size() + refused_.size(); }

 private:
  struct Transfer;

  std::shared_ptr<const HttpResponse> Start(const std::string& url, const std::string* postBody,
                                            const HttpRequestSettings& limits);
  // A request that never reaches the network still finishes in the next Poll().
  std::shared_ptr<const HttpResponse> Refuse(std::string error);
  void Remove(Transfer& transfer);

  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::shared_ptr<HttpResponse>> refused_;
};

}  // namespace engine
