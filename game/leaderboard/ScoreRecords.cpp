/*
 * Turns the ranking answer's text into records, fields and numbers, and holds the rules for stars,
 * ownership, rank and age. An answer is first split into records, then a record into fields, which
 * the rank and country lookups take. Numbers and dates that do not parse yield a fallback value
 * instead of an error.
 */
#include "game/leaderboard/ScoreRecords.h"

#include <cerrno>
#include <cstdlib>

#include "engine/services/CultureDateTime.h"
#include "game/leaderboard/DeviceIdHash.h"

namespace taxi {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Resumes behind the inserted text, so a replacement is not scanned again.
    at += to.size();
  }
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

}  // namespace

int ScoreRecords::StarRating(int highScore) {
  if (highScore > 1000) return 5;
  if (highScore > 500) return 4;
  if (highScore > 200) return 3;
  if (highScore > 100) return 2;
  return 1;
}

int ScoreRecords::StarsShown(int rating) {
  return rating >= 1 && rating <= 4 ? rating : 5;
}

bool ScoreRecords::IsNoData(const std::string& body) {
  return body.empty() || body == "NA";
}

std::vector<std::string> ScoreRecords::SplitRecords(const std::string& body) {
  std::string text = body;
  // The longer mark goes first, since dropping "###" beforehand would also eat the separators:
  // "a##b######c##d###" becomes "a##b,c##d".
  ReplaceAll(text, "######", ",");
  ReplaceAll(text, "###", "");
  return Split(text, ",");
}

std::vector<std::string> ScoreRecords::Fields(const std::string& record) {
  std::vector<std::string> fields = Split(record, "##");
  // Only ever grows the list: extra fields stay, because the period ranks follow the first eight.
  if (fields.size() < kFieldCount) fields.resize(kFieldCount);
  return fields;
}

bool ScoreRecords::IsOwnRecord(const std::string& record, const std::string& uid) {
  return record.find("##" + DeviceIdHash::Of(uid) + "##") != std::string::npos ||
         record.find("##" + uid + "##") != std::string::npos;
}

int ScoreRecords::RankInPeriod(const std::vector<std::string>& fields, int period, int fallback) {
  // Period 1 reads field 9, so the record needs at least ten fields.
  const std::size_t field = kFieldCount + static_cast<std::size_t>(period);
  if (field >= fields.size()) return fallback;
  const int rank = ToInt(fields[field], 0);
  return rank > 0 ? rank : fallback;
}

std::string ScoreRecords::Country(const std::vector<std::string>& fields) {
  // Indexes without a bounds check, so the list must come from Fields(), which guarantees eight
  // entries.
  return fields[5].size() <= 6 ? fields[5] : fields[6];
}

int ScoreRecords::ToInt(const std::string& text, int fallback) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  // strtol reports overflow through errno, hence the reset above; the int limits matter where long
  // is wider than int.
  if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return fallback;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0' ? static_cast<int>(value) : fallback;
}

int ScoreRecords::AgeInDays(const engine::LocalDateTime& now, const std::string& recordDate) {
  const auto date = engine::ParseGeneralDateTime(recordDate);
  if (!date) return kNoAge;
  // Positive for a past record; one dated 23 hours after now still gives 0.
  const long long seconds = engine::SecondsSinceEpoch(now) - engine::SecondsSinceEpoch(*date);
  return static_cast<int>(seconds / 86400);  // C++ division truncates toward zero
}

}  // namespace taxi
