/*
 * Turns the store's ledger into file text and back, getting out as much as a damaged file allows.
 * Text builds a JSON body and leaves the checksums and the doubling to CheckedCopies. Parse tries
 * the checked copies first, then a single JSON object with or without a checksum, and reports what
 * it found as a ledger, a degree of damage and a reason for the log.
 */
#include "engine/services/StoreLedger.h"

#include <nlohmann/json.hpp>

#include "engine/core/CheckedCopies.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

using nlohmann::json;

json Body(const StoreLedger& ledger) {
  // The explicit json::array() makes an empty ledger write [] rather than null, which
  // ReadCheckedBody would reject.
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
  // contains must come first: operator[] on a const json may not be used with a missing key.
  return object.contains(key) && object[key].is_string();
}

// The body of one checked copy: every field as written.
std::optional<StoreLedger> ReadCheckedBody(const json& body) {
  // All or nothing: one missing or mistyped field rejects the copy, so Parse does not count it as
  // whole. Only "deferred" may be absent, since Body leaves it out when nothing is deferred.
  if (!body.contains("nextTransaction") || !body["nextTransaction"].is_number_integer() ||
      !body.contains("unfinished") || !body["unfinished"].is_array() ||
      (body.contains("deferred") && !body["deferred"].is_string())) {
    return std::nullopt;
  }
  StoreLedger ledger;
  ledger.nextTransaction = body["nextTransaction"].get<int>();
  for (const json& entry : body["unfinished"]) {
    if (!entry.is_object() || !IsString(entry, "id") || !IsString(entry, "product")) {
      return std::nullopt;
    }
    ledger.unfinished.push_back(
        {entry["id"].get<std::string>(), entry["product"].get<std::string>()});
  }
  if (body.contains("deferred")) ledger.deferred = body["deferred"].get<std::string>();
  return ledger;
}

// A ledger from before the checksums: whatever entries are whole.
StoreLedger ReadUncheckedLedger(const json& root) {
  StoreLedger ledger;
  if (root.contains("nextTransaction") && root["nextTransaction"].is_number_integer()) {
    ledger.nextTransaction = root["nextTransaction"].get<int>();
  }
  if (!root.contains("unfinished") || !root["unfinished"].is_array()) return ledger;
  // Incomplete entries are skipped one by one, so the remaining purchases are kept.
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
  int whole = 0;
  for (const json& body : CheckedCopies::Whole(text)) {
    std::optional<StoreLedger> checked = ReadCheckedBody(body);
    // The first readable copy supplies the ledger; a later one is only counted.
    if (checked && whole++ == 0) reading.ledger = std::move(*checked);
  }
  // Two equal lines put the breaks at the middle and the end: with 120 bytes in all, at index 59
  // and 119. A damaged break leaves both copies readable, so the ledger is still filled in but the
  // damage is reported.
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
  // An object that has a checksum must pass it; it is not read leniently as an old ledger.
  std::optional<json> body = single ? CheckedCopies::Checked(*single) : std::nullopt;
  if (std::optional<StoreLedger> checked = body ? ReadCheckedBody(*body) : std::nullopt) {
    reading.ledger = std::move(*checked);
    return reading;
  }
  // The ledger keeps its defaults here: no purchases, and numbering from 1.
  reading.damage = Damage::Whole;
  reading.problem = text.empty() ? "it is empty" : "no copy in it is whole";
  return reading;
}

std::string StoreLedger::Text() const {
  return CheckedCopies::Text(Body(*this));
}

}  // namespace engine
