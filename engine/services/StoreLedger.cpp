#include "engine/services/StoreLedger.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Crc32.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

using nlohmann::json;

json Body(const StoreLedger& ledger) {
  json body = {{"nextTransaction", ledger.nextTransaction}, {"unfinished", json::array()}};
  for (const StoreTransaction& t : ledger.unfinished) {
    body["unfinished"].push_back({{"id", t.id}, {"product", t.productId}});
  }
  if (ledger.deferred) body["deferred"] = *ledger.deferred;
  return body;
}

std::optional<json> ParseObject(const std::string& text) {
  std::string problem;
  std::optional<json> parsed = ParseJsonText(text, false, problem);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

bool IsString(const json& object, const char* key) {
  return object.contains(key) && object[key].is_string();
}

// One copy of the checked form: every field as written, and the checksum over the others.
std::optional<StoreLedger> ReadCheckedCopy(json copy) {
  if (!copy.contains("checksum") || !copy["checksum"].is_number_unsigned()) return std::nullopt;
  const std::uint64_t checksum = copy["checksum"].get<std::uint64_t>();
  copy.erase("checksum");
  if (checksum != Crc32(copy.dump())) return std::nullopt;
  if (!copy.contains("nextTransaction") || !copy["nextTransaction"].is_number_integer() ||
      !copy.contains("unfinished") || !copy["unfinished"].is_array() ||
      (copy.contains("deferred") && !copy["deferred"].is_string())) {
    return std::nullopt;
  }
  StoreLedger ledger;
  ledger.nextTransaction = copy["nextTransaction"].get<int>();
  for (const json& entry : copy["unfinished"]) {
    if (!entry.is_object() || !IsString(entry, "id") || !IsString(entry, "product")) {
      return std::nullopt;
    }
    ledger.unfinished.push_back(
        {entry["id"].get<std::string>(), entry["product"].get<std::string>()});
  }
  if (copy.contains("deferred")) ledger.deferred = copy["deferred"].get<std::string>();
  return ledger;
}

// A ledger from before the checksums: whatever entries are whole.
StoreLedger ReadUncheckedLedger(const json& root) {
  StoreLedger ledger;
  if (root.contains("nextTransaction") && root["nextTransaction"].is_number_integer()) {
    ledger.nextTransaction = root["nextTransaction"].get<int>();
  }
  if (!root.contains("unfinished") || !root["unfinished"].is_array()) return ledger;
  for (const json& entry : root["unfinished"]) {
    if (entry.is_object() && IsString(entry, "id") && IsString(entry, "product")) {
      ledger.unfinished.push_back(
          {entry["id"].get<std::string>(), entry["product"].get<std::string>()});
    }
  }
  return ledger;
}

}  // namespace

StoreLedger::Reading StoreLedger::Parse(const std::string& text) {
  Reading reading;
  // Two copies of one length, each ending in a line break: damage never changes the length, so
  // the halves are the copies even when the break between them is what was hit.
  int whole = 0;
  if (text.size() >= 4 && text.size() % 2 == 0) {
    const std::size_t half = text.size() / 2;
    for (std::size_t start : {std::size_t{0}, half}) {
      std::optional<json> copy = ParseObject(text.substr(start, half - 1));
      std::optional<StoreLedger> checked = copy ? ReadCheckedCopy(std::move(*copy)) : std::nullopt;
      if (checked && whole++ == 0) reading.ledger = std::move(*checked);
    }
  }
  if (whole == 2 && text[text.size() / 2 - 1] == '\n' && text.back() == '\n') return reading;
  if (whole == 2) {
    reading.damage = Damage::OneCopy;
    reading.problem = "a line break between its copies is damaged";
    return reading;
  }
  if (whole == 1) {
    reading.damage = Damage::OneCopy;
    reading.problem = "one of its two copies is damaged";
    return reading;
  }
  std::optional<json> single = ParseObject(text);
  if (single && !single->contains("checksum")) {
    reading.ledger = ReadUncheckedLedger(*single);
    return reading;
  }
  if (std::optional<StoreLedger> checked = single ? ReadCheckedCopy(*single) : std::nullopt) {
    reading.ledger = std::move(*checked);
    return reading;
  }
  reading.damage = Damage::Whole;
  reading.problem = text.empty() ? "it is empty" : "no copy in it is whole";
  return reading;
}

std::string StoreLedger::Text() const {
  json copy = Body(*this);
  copy["checksum"] = Crc32(copy.dump());
  const std::string line = copy.dump() + '\n';
  return line + line;
}

}  // namespace engine
