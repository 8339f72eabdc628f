#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/ScoreStore.h"

struct sqlite3;

namespace server {

// The embedded store: one SQLite file (WAL), created on first use. Saves wait for a commit that
// reached the disk; saves arriving together share one commit, so the disk's sync rate does not
// bound the submissions a second. Throws std::runtime_error when the file cannot be opened or a
// statement fails.
class SqliteScoreStore : public ScoreStore {
 public:
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  void Save(const ScoreEntry& entry) override;
  std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) override;
  std::vector<RankedEntry> Standing(const std::string& gameId, const std::string& uid,
                                    std::int64_t since, int top, int before, int after) override;
  void Clear() override;

 private:
  struct Write {
    std::function<void(sqlite3*)> work;
    bool done = false;
    std::exception_ptr error;
  };

  // Runs `work` in the next commit and returns once that commit is on disk.
  void Commit(std::function<void(sqlite3*)> work);
  void CommitLoop();

  sqlite3* writer_ = nullptr;
  sqlite3* reader_ = nullptr;
  std::mutex readerMutex_;
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::condition_variable committed_;
  std::deque<Write*> pending_;
  bool stopping_ = false;
  std::thread committer_;
};

}  // namespace server
