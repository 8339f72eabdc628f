#include "engine/services/Http.h"

#ifdef __EMSCRIPTEN__
#include "engine/web/FetchHttp.h"
#else
#include "engine/services/CurlHttp.h"
#endif

namespace engine {
namespace {

std::unique_ptr<Http>& Installed() {
  static std::unique_ptr<Http> http;
  return http;
}

}  // namespace

Http::~Http() = default;

Http& Http::Current() {
  std::unique_ptr<Http>& http = Installed();
#ifdef __EMSCRIPTEN__
  if (!http) http = std::make_unique<FetchHttp>();
#else
  if (!http) http = std::make_unique<CurlHttp>();
#endif
  return *http;
}

void Http::SetCurrent(std::unique_ptr<Http> http) {
  Installed() = std::move(http);
}

}  // namespace engine
