#pragma once

#include <mutex>
#include <string>

#include "server/ScoreStore.h"

struct sqlite3;

namespace server {

// The embedded store: one SQLite file (WAL), created on first use. Throws std::runtime_error
// when the file cannot be opened or a statement fails.
class SqliteScoreStore : public ScoreStore {
 public:
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  void Save(const ScoreEntry& entry) override;
  std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) override;
  void Clear() override;

 private:
  void Execute(const char* sql);

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace server
