#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

struct pg_conn;

namespace server {

// The store for more than one machine: a table in a PostgreSQL database, reached through libpq
// with a connection string ("host=db.lan dbname=taxi user=taxi"). Holds a few connections so
// that requests do not wait for each other; a connection the database dropped (a restart) is
// opened again, at most once per back-off interval, and StoreUnavailable answers meanwhile.
// Throws std::runtime_error when the first connection or a statement fails.
class PostgresScoreStore : public ScoreStore {
 public:
  struct Settings {
    int connections = 4;             // opened on demand, each used by one request at a time
    double firstRetrySeconds = 0.2;  // wait after a failed reconnect, doubled up to the next
    double lastRetrySeconds = 5;
  };

  explicit PostgresScoreStore(const std::string& connection);
  PostgresScoreStore(const std::string& connection, Settings settings);
  ~PostgresScoreStore() override;
  PostgresScoreStore(const PostgresScoreStore&) = delete;
  PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

  void Save(const ScoreEntry& entry) override;
  std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) override;
  std::vector<std::vector<RankedEntry>> Standing(const std::string& gameId, const std::string& uid,
                                                 const std::vector<std::int64_t>& periods, int top,
                                                 int before, int after) override;
  void Clear() override;

 private:
  struct Link {
    pg_conn* connection = nullptr;
    std::chrono::steady_clock::time_point nextAttempt{};
    double retrySeconds = 0;
  };

  // Runs `work` on a connected link; once more on a fresh connection when the database dropped
  // the link meanwhile (every statement here may safely run twice).
  void WithLink(const std::function<void(pg_conn*)>& work);
  void Connect(Link& link);
  void CreateSchema(pg_conn* connection);

  std::string connectionString_;
  Settings settings_;
  std::vector<std::unique_ptr<Link>> links_;
  std::vector<Link*> idle_;
  std::mutex mutex_;
  std::condition_variable released_;
};

}  // namespace server
