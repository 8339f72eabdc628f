#pragma once

#include <mutex>
#include <string>

#include "server/ScoreStore.h"

struct pg_conn;

namespace server {

// The store for more than one machine: a table in a PostgreSQL database, reached through libpq
// with a connection string ("host=db.lan dbname=taxi user=taxi"). Throws std::runtime_error when
// the connection or a statement fails.
class PostgresScoreStore : public ScoreStore {
 public:
  explicit PostgresScoreStore(const std::string& connection);
  ~PostgresScoreStore() override;
  PostgresScoreStore(const PostgresScoreStore&) = delete;
  PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

  void Save(const ScoreEntry& entry) override;
  std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) override;
  void Clear() override;

 private:
  pg_conn* connection_ = nullptr;
  std::mutex mutex_;
};

}  // namespace server
