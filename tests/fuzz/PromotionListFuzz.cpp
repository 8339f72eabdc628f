// Seeds: tests/fuzz/seeds/promotion
// The promotion server's list answer split into records and their icon addresses and links;
// a record without a link is refused with an exception, which the list request turns into "no
// promoted games".
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/promotion/CrossPromotion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  taxi::CrossPromotion promotion;
  try {
    promotion.SplitData(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
  }
  return 0;
}
