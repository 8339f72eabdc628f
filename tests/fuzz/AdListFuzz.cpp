// Seeds: tests/fuzz/seeds/ads
// An ad server's list answer read as each list is: the banner and video answers as network
// codes, the interstitial answer as codes and a type after the last '~'.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/ads/AdEngine.h"

using taxi::AdEngine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::vector<int> codes = {AdEngine::AD_SERVICE};
  AdEngine::ReadCodes(body, codes);
  std::vector<int> interstitials = {AdEngine::AD_SERVICE};
  int type = 0;
  AdEngine::ReadInterstitialAnswer(body, interstitials, type);
  return 0;
}
