#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The embedded store: one SQLite file (WAL), created on first use. Saves wait for a commit that
// reached the disk; saves arriving together share one commit, so the disk's sync rate does not
// bound the submissions a second. Rankings are read on connections of their own, beside the
// writes. Throws std::runtime_error when the file cannot be opened or a statement fails.
class SqliteScoreStore : public ScoreStore {
 public:
  static constexpr int kReaders = 4;             // connections reading rankings at once
  static constexpr int kCheckpointPages = 1000;  // WAL pages that start a checkpoint

  // A connection and its prepared statements, used by one thread at a time.
  struct Link {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
    ~Link();
  };

  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  void Save(const ScoreEntry& entry) override;
  std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) override;
  std::vector<std::vector<RankedEntry>> Standing(const std::string& gameId, const std::string& uid,
                                                 const std::vector<std::int64_t>& periods, int top,
                                                 int before, int after) override;
  void Clear() override;

 private:
  struct Write {
    std::function<void(Link&)> work;
    bool done = false;
    std::exception_ptr error;
  };

  // Runs `work` in the next commit and returns once that commit is on disk.
  void Commit(std::function<void(Link&)> work);
  void CommitLoop();
  // Copies the WAL into the database beside the commits, so no commit waits for it.
  void CheckpointLoop();
  // Runs `work` on a free reader.
  void Read(const std::function<void(Link&)>& work);

  Link writer_;
  std::vector<std::unique_ptr<Link>> readers_;
  std::vector<Link*> idleReaders_;
  std::mutex readerMutex_;
  std::condition_variable readerFree_;
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::condition_variable committed_;
  std::deque<Write*> pending_;
  bool stopping_ = false;
  int walPages_ = 0;  // after the last commit; only the committing thread touches it
  bool checkpointWanted_ = false;
  std::condition_variable checkpointDue_;
  Link checkpointer_;
  std::thread committer_;
  std::thread checkpointThread_;
};

}  // namespace server
