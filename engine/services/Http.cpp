#include "engine/services/Http.h"

namespace engine {
namespace {

// Until the libcurl client is linked in, every request fails at once.
class UnavailableHttp : public Http {
 public:
  std::shared_ptr<const HttpResponse> Get(const std::string&, const HttpRequestSettings&) override {
    return Failed();
  }
  std::shared_ptr<const HttpResponse> PostForm(const std::string&, const HttpForm&,
                                               const HttpRequestSettings&) override {
    return Failed();
  }
  void Poll() override {}
  void CancelAll() override {}

 private:
  static std::shared_ptr<const HttpResponse> Failed() {
    auto response = std::make_shared<HttpResponse>();
    response->done = true;
    response->error = "no HTTP client";
    return response;
  }
};

std::unique_ptr<Http>& Slot() {
  static std::unique_ptr<Http> http;
  return http;
}

}  // namespace

Http::~Http() = default;

Http& Http::Current() {
  if (!Slot()) Slot() = std::make_unique<UnavailableHttp>();
  return *Slot();
}

void Http::SetCurrent(std::unique_ptr<Http> http) {
  Slot() = std::move(http);
}

}  // namespace engine
