// Seeds: tests/fuzz/seeds/ranking
// The score server's ranking answer as the ranking view reads it: split into records, each
// record's fields, avatar, stars, country and age, and the search for the player's own record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Device.h"
#include "game/leaderboard/ScoreRecords.h"

using taxi::ScoreRecords;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  if (ScoreRecords::IsNoData(body)) return 0;
  const engine::LocalDateTime now{2026, 12, 24, 12, 0, 0, 4, 358};
  for (const std::string& record : ScoreRecords::SplitRecords(body)) {
    const std::vector<std::string> fields = ScoreRecords::Fields(record);
    ScoreRecords::ToInt(fields[3], 0);
    ScoreRecords::StarsShown(ScoreRecords::ToInt(fields[2], 0));
    ScoreRecords::Country(fields);
    ScoreRecords::AgeInDays(now, fields[7]);
    ScoreRecords::IsOwnRecord(record, "dev-1");
  }
  return 0;
}
