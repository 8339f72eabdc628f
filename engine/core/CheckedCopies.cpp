/*
 * Text writes a JSON body twice, stamped with a CRC of its dump; Whole cuts such text in the
 * middle and keeps the halves that parse and pass Checked. Both sides rely on equal fields giving
 * the same dump.
 */
#include "engine/core/CheckedCopies.h"

#include <cstdint>

#include "engine/core/Crc32.h"
#include "engine/core/Json.h"

namespace engine {

std::string CheckedCopies::Text(nlohmann::json body) {
  body["checksum"] = Crc32(body.dump());
  const std::string line = body.dump() + '\n';
  return line + line;
}

std::optional<nlohmann::json> CheckedCopies::Checked(nlohmann::json copy) {
  if (!copy.contains("checksum") || !copy["checksum"].is_number_unsigned()) return std::nullopt;
  const std::uint64_t checksum = copy["checksum"].get<std::uint64_t>();
  // The sum was taken before the field was added, so it must go before dumping again.
  copy.erase("checksum");
  if (checksum != Crc32(copy.dump())) return std::nullopt;
  return copy;
}

std::vector<nlohmann::json> CheckedCopies::Whole(const std::string& text) {
  std::vector<nlohmann::json> whole;
  if (text.size() < 4 || text.size() % 2 != 0) return whole;
  const std::size_t half = text.size() / 2;
  for (std::size_t start : {std::size_t{0}, half}) {
    std::string problem;
    // Each half ends in a line break, which is left out: 40 characters give two pieces of 19, from
    // 0 and 20.
    std::optional<nlohmann::json> copy =
        ParseJsonText(text.substr(start, half - 1), false, problem);
    if (!copy || !copy->is_object()) continue;
    if (std::optional<nlohmann::json> body = Checked(std::move(*copy))) {
      whole.push_back(std::move(*body));
    }
  }
  return whole;
}

}  // namespace engine
