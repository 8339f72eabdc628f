/*
 * Keeps the one installed HTTP client, creating a CurlHttp on demand; after SetCurrent(nullptr)
 * the next Current() call builds a new one.
 */
#include "engine/services/Http.h"

#include "engine/services/CurlHttp.h"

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
  if (!http) http = std::make_unique<CurlHttp>();
  return *http;
}

void Http::SetCurrent(std::unique_ptr<Http> http) {
  Installed() = std::move(http);
}

}  // namespace engine
