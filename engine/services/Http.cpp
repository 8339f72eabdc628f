/*
 * Holds the one HTTP client the process shares, building the platform's default the first time it
 * is needed, and tells web addresses from others.
 */
#include "engine/services/Http.h"

#include <algorithm>
#include <cctype>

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

// Destroys the client held before, so a reference from Current must not be kept across this call.
void Http::SetCurrent(std::unique_ptr<Http> http) {
  Installed() = std::move(http);
}

bool Http::HasWebScheme(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace engine
