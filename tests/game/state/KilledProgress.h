#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

#include "engine/services/PreferenceStore.h"

// What the kill tests check of a progress file after a SIGKILL.
namespace killtest {

// The saved counters a player's progress only ever adds to, each with the achievement tier
// whose unlock sets it back to 0 (none for the high score).
struct GrowingCounter {
  const char* key;
  const char* resetByTier;
};
inline const GrowingCounter kGrowingCounters[] = {{"totalDistance", "achie_OpenDistance"},
                                                  {"totalCrash", "achie_OpenCrash"},
                                                  {"totalDelivery", "achie_OpenDelivary"},
                                                  {"totalCarValue", "achie_OpenCarValue"},
                                                  {"highScore", nullptr}};

// Compares the counters in `check` with the ones seen last, which it then updates: a counter
// may drop only when its tier rose, since the unlock sets it back to 0. Returns the counters
// that went backwards, or nothing.
inline std::string CountersGoneBackwards(const engine::PreferenceStore& check,
                                         std::map<std::string, int>& last) {
  std::string backwards;
  for (const GrowingCounter& counter : kGrowingCounters) {
    const int value = check.GetInt(counter.key);
    const bool unlocked =
        counter.resetByTier && check.GetInt(counter.resetByTier) > last[counter.resetByTier];
    if (value < last[counter.key] && !unlocked) {
      backwards += std::string(counter.key) + " " + std::to_string(last[counter.key]) + " -> " +
                   std::to_string(value) + "; ";
    }
    last[counter.key] = value;
    if (counter.resetByTier) last[counter.resetByTier] = check.GetInt(counter.resetByTier);
  }
  return backwards;
}

// SQLite's own verdict on the file: "ok" when whole.
inline std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace killtest
