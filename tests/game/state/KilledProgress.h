#pragma once

#include <sqlite3.h>

#include <string>

// What the kill tests check of a progress file after a SIGKILL.
namespace killtest {

// The saved counters a player's progress only ever adds to.
inline const char* const kGrowingCounters[] = {"totalDistance", "totalCrash", "totalDelivery",
                                               "highScore"};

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
