/*
 * Keeps scores in one SQLite file, with a single connection for saves and several for reading.
 * Save and Clear queue their work through Commit and sleep until CommitLoop has run it, together
 * with whatever else was queued, in one transaction. Ranking and Standing borrow a reader through
 * Read and run beside the writer. A hook notes the size of the write-ahead log (WAL) at each
 * commit, and when that reaches a threshold CommitLoop wakes CheckpointLoop, which copies the log
 * into the database on its own connection. queueMutex_ guards the write queue and the threads'
 * flags, readerMutex_ the idle readers.
 */
#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace server {
namespace {

using Link = SqliteScoreStore::Link;

// A statement of a link's, prepared once and reset after each use.
class Statement {
 public:
  // Takes the statement from the link's cache, or prepares it there on first use. Two live objects
  // on one cache entry would share its bindings and position, so one must be gone before the next
  // is made.
  Statement(Link& link, const char* sql) : db_(link.db) {
    sqlite3_stmt*& cached = link.statements[sql];
    if (!cached && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) !=
                       SQLITE_OK) {
      // Removes the null entry that the lookup above has just added, so the cache keeps only
      // prepared statements.
      link.statements.erase(sql);
      Fail();
    }
    stmt_ = cached;
  }
  // SQLite refuses new bindings on a statement that is still mid-result, so the reset readies it
  // for its next user. It also ends the statement's hold on the read snapshot.
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the text,
  // so a temporary string will do.
  void Bind(int index, const std::string& text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail();
    }
  }
  void Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail();
  }
  // True while a row is ready.
  bool Step() {
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail();
    return false;
  }
  std::string Text(int column) {
    // The text is fetched before its length, because sqlite3_column_bytes then gives the size of
    // that same UTF-8 form. An SQL NULL comes back as an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  // A row of ENTRY_COLUMNS.
  ScoreEntry Entry() {
    return {Text(0), Text(1), Text(2), Int(3), static_cast<int>(Int(4)), static_cast<int>(Int(5)),
            Text(6), Text(7), Int(8)};
  }

 private:
  [[noreturn]] void Fail() {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// The columns of an entry, then the row id (its first-saved order).
#define ENTRY_COLUMNS "gameid, uid, name, score, iconid, star, country, date, saved_at, id"

void Execute(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is SQLite's allocation: copied first, then freed with sqlite3_free.
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

// Opens the file, creating it if it does not exist. The caller owns the handle and closes it.
sqlite3* Open(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    // SQLite usually returns a handle even when opening fails, and it must be closed as well;
    // closing null does nothing.
    sqlite3_close(db);
    throw std::runtime_error("sqlite: cannot open " + path + ": " + message);
  }
  // A statement that meets another connection's lock retries for up to 5 s before it fails as
  // busy.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

bool HasColumn(Link& link, const char* column) {
  Statement s(link, "SELECT 1 FROM pragma_table_info('scores') WHERE name = ?1");
  s.Bind(1, std::string(column));
  return s.Step();
}

}  // namespace

SqliteScoreStore::Link::~Link() {
  // sqlite3_close refuses a connection with unfinalized statements, so these go first.
  for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
  sqlite3_close(db);
}

// Prepares the schema on the writer before the other connections open, and starts the threads
// last, when the links and the hook they depend on are in place.
SqliteScoreStore::SqliteScoreStore(const std::string& path) {
  writer_.db = Open(path);
  sqlite3* writer = writer_.db;
  {
    // In WAL mode readers keep their snapshot while the writer commits, so rankings need not wait
    // for saves.
    Execute(writer, "PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before its saves are acknowledged.
    Execute(writer, "PRAGMA synchronous=FULL");
    Execute(writer,
            "CREATE TABLE IF NOT EXISTS scores ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " gameid TEXT NOT NULL, uid TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
            " iconid INTEGER NOT NULL, star INTEGER NOT NULL, country TEXT NOT NULL,"
            " date TEXT NOT NULL, saved_at INTEGER NOT NULL DEFAULT 0, UNIQUE (gameid, uid))");
    // Files from before the server kept its own time of each score: those count as set now.
    if (!HasColumn(writer_, "saved_at")) {
      // SQLite's ADD COLUMN has no IF NOT EXISTS, hence the check before it.
      Execute(writer, "ALTER TABLE scores ADD COLUMN saved_at INTEGER NOT NULL DEFAULT " +
                          std::to_string(std::time(nullptr)));
    }
    Execute(writer, "DROP INDEX IF EXISTS scores_ranking");
    // Follows the ranking order, so the best entries are read without sorting. With saved_at at
    // the end, the count of those ahead in Standing can be answered from the index alone.
    Execute(writer,
            "CREATE INDEX IF NOT EXISTS scores_standing ON scores (gameid, score DESC, id, "
            "saved_at)");
  }
  for (int i = 0; i < kReaders; ++i) {
    readers_.push_back(std::make_unique<Link>());
    readers_.back()->db = Open(path);
    idleReaders_.push_back(readers_.back().get());
  }
  checkpointer_.db = Open(path);
  Execute(checkpointer_.db, "PRAGMA journal_mode=WAL");  // opens the file: checkpoints find the WAL
  // Our own hook replaces SQLite's checkpoint inside the commit that crosses the threshold.
  sqlite3_wal_hook(
      writer_.db,
      [](void* store, sqlite3*, const char*, int pages) {
        // Runs within COMMIT on the committer's thread, the same thread that compares walPages_
        // with the thresholds.
        static_cast<SqliteScoreStore*>(store)->walPages_ = pages;
        return SQLITE_OK;
      },
      this);
  committer_ = std::thread([this] { CommitLoop(); });
  checkpointThread_ = std::thread([this] { CheckpointLoop(); });
}

SqliteScoreStore::~SqliteScoreStore() {
  {
    // Set under the mutex, so a thread between testing its condition and going to sleep cannot
    // miss it. The committer still writes what is queued before it ends; the checkpointer leaves
    // without another round.
    std::lock_guard<std::mutex> lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  checkpointDue_.notify_all();
  committer_.join();
  checkpointThread_.join();
}

void SqliteScoreStore::CheckpointLoop() {
  std::unique_lock<std::mutex> lock(queueMutex_);
  while (true) {
    checkpointDue_.wait(lock, [this] { return stopping_ || checkpointWanted_; });
    if (stopping_) return;
    // Cleared before the work starts, so a request that arrives during the checkpoint brings
    // another round.
    checkpointWanted_ = false;
    // Saves can be queued and commits finished while the pages are copied. A passive checkpoint
    // does not wait for readers or the writer; it copies what it can.
    lock.unlock();
    sqlite3_wal_checkpoint_v2(checkpointer_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                              nullptr);
    lock.lock();
  }
}

// Blocks until one of the kReaders links is idle, and lends it to a single thread for the length
// of work. Release gives it back on an exception too.
void SqliteScoreStore::Read(const std::function<void(Link&)>& work) {
  Link* link = nullptr;
  {
    std::unique_lock<std::mutex> lock(readerMutex_);
    readerFree_.wait(lock, [this] { return !idleReaders_.empty(); });
    link = idleReaders_.back();
    idleReaders_.pop_back();
  }
  struct Release {
    SqliteScoreStore& store;
    Link* link;
    ~Release() {
      {
        std::lock_guard<std::mutex> lock(store.readerMutex_);
        store.idleReaders_.push_back(link);
      }
      store.readerFree_.notify_one();
    }
  } release{*this, link};
  work(*link);
}

// The queue holds a pointer to this stack variable, which stays valid because the caller does not
// return before done is set.
void SqliteScoreStore::Commit(std::function<void(Link&)> work) {
  Write write;
  write.work = std::move(work);
  std::unique_lock<std::mutex> lock(queueMutex_);
  pending_.push_back(&write);
  queued_.notify_one();
  committed_.wait(lock, [&write] { return write.done; });
  // Rethrows the committer's exception on the thread that asked for the write.
  if (write.error) std::rethrow_exception(write.error);
}

void SqliteScoreStore::CommitLoop() {
  std::unique_lock<std::mutex> lock(queueMutex_);
  while (true) {
    queued_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    // Reached only when stopping with an empty queue; as long as writes are pending, the loop goes
    // on.
    if (pending_.empty()) return;
    std::deque<Write*> batch;
    // Takes the whole queue at once. Writes that arrive during this commit form the next batch, so
    // under load many saves share one flush to disk.
    batch.swap(pending_);
    lock.unlock();
    std::exception_ptr error;
    try {
      // Takes the write lock at the start, so a wait for another writer happens here and not
      // halfway through the batch.
      Execute(writer_.db, "BEGIN IMMEDIATE");
      try {
        for (Write* write : batch) write->work(writer_);
        Execute(writer_.db, "COMMIT");
      } catch (...) {
        // One failing write undoes the whole batch, and each of its callers gets the same error.
        Execute(writer_.db, "ROLLBACK");
        throw;
      }
    } catch (...) {
      // Keeps the exception for the waiting callers; leaving the thread function, it would end the
      // program.
      error = std::current_exception();
    }
    lock.lock();
    for (Write* write : batch) {
      // Done under the lock: once it is released, a caller that sees done may return and its Write
      // is gone.
      write->error = error;
      write->done = true;
    }
    committed_.notify_all();
    if (walPages_ >= kCheckpointPages) {
      checkpointWanted_ = true;
      checkpointDue_.notify_one();
    }
    // The WAL starts over only after a checkpoint that leaves nothing behind, which one beside
    // a steady stream of commits never does: now and then the committer copies the few pages
    // the last one left, and the next commit writes the WAL from its start.
    if (walPages_ >= 4 * kCheckpointPages) {
      lock.unlock();
      sqlite3_wal_checkpoint_v2(writer_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }
}

// Capturing e by reference works because Commit blocks until the work has run. A score equal to
// the stored one leaves the row as it is; a higher one replaces the other fields but not the id,
// so the first-saved order stays.
void SqliteScoreStore::Save(const ScoreEntry& e) {
  Commit([&e](Link& link) {
    Statement s(link,
                "INSERT INTO scores (gameid, uid, name, score, iconid, star, country, date,"
                " saved_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                " ON CONFLICT (gameid, uid) DO UPDATE SET name = excluded.name,"
                " score = excluded.score, iconid = excluded.iconid, star = excluded.star,"
                " country = excluded.country, date = excluded.date, saved_at = excluded.saved_at"
                " WHERE excluded.score > scores.score");
    s.Bind(1, e.gameId);
    s.Bind(2, e.uid);
    s.Bind(3, e.name);
    s.Bind(4, e.score);
    s.Bind(5, static_cast<std::int64_t>(e.iconId));
    s.Bind(6, static_cast<std::int64_t>(e.star));
    s.Bind(7, e.country);
    s.Bind(8, e.date);
    s.Bind(9, e.savedAt);
    s.Step();
  });
}

std::vector<ScoreEntry> SqliteScoreStore::Ranking(const std::string& gameId, int limit) {
  std::vector<ScoreEntry> entries;
  Read([&](Link& link) {
    Statement s(link, "SELECT " ENTRY_COLUMNS
                      " FROM scores WHERE gameid = ?1 ORDER BY score DESC, id LIMIT ?2");
    s.Bind(1, gameId);
    s.Bind(2, static_cast<std::int64_t>(limit));
    while (s.Step()) entries.push_back(s.Entry());
  });
  return entries;
}

// The maps are keyed by row id, so an entry that is both among the top and next to the device's
// own appears once. With a top of 3 and the device fourth, ranks 2 and 3 are found twice and
// written with the same values.
std::vector<std::vector<RankedEntry>> SqliteScoreStore::Standing(
    const std::string& gameId, const std::string& uid, const std::vector<std::int64_t>& periods,
    int top, int before, int after) {
  std::vector<std::map<std::int64_t, RankedEntry>> byOrder(periods.size());
  Read([&](Link& reader) {
    // One read transaction, so that the ranks and rows agree with each other.
    Execute(reader.db, "BEGIN");
    try {
      for (std::size_t p = 0; p < periods.size(); ++p) {
        Statement best(reader, "SELECT " ENTRY_COLUMNS
                               " FROM scores WHERE gameid = ?1 AND saved_at >= ?2"
                               " ORDER BY score DESC, id LIMIT ?3");
        best.Bind(1, gameId);
        best.Bind(2, periods[p]);
        best.Bind(3, static_cast<std::int64_t>(top));
        for (std::int64_t rank = 1; best.Step(); ++rank) {
          byOrder[p][best.Int(9)] = {best.Entry(), rank, best.Int(9)};
        }
      }
      Statement own(reader, "SELECT " ENTRY_COLUMNS " FROM scores WHERE gameid = ?1 AND uid = ?2");
      own.Bind(1, gameId);
      own.Bind(2, uid);
      // A device without an entry gets the top lists alone.
      if (!own.Step()) {
        Execute(reader.db, "COMMIT");
        return;
      }
      const ScoreEntry mine = own.Entry();
      const std::int64_t id = own.Int(9);
      // Those ahead in every period at once: one walk down the ranking.
      std::string counts;
      for (std::size_t p = 0; p < periods.size(); ++p) {
        // A comparison yields 1 or 0, so the sum counts the rows of that period. ?1 to ?3 are the
        // game, score and id, which makes period 0 ?4 and period 1 ?5.
        counts += (p ? ", " : "") + std::string("SUM(saved_at >= ?") + std::to_string(p + 4) + ")";
      }
      const std::string aheadSql = "SELECT " + counts +
                                   " FROM scores WHERE gameid = ?1"
                                   " AND (score > ?2 OR (score = ?2 AND id < ?3))";
      Statement ahead(reader, aheadSql.c_str());
      ahead.Bind(1, gameId);
      ahead.Bind(2, mine.score);
      ahead.Bind(3, id);
      for (std::size_t p = 0; p < periods.size(); ++p)
        ahead.Bind(static_cast<int>(p + 4), periods[p]);
      // An aggregate without GROUP BY gives exactly one row. With nobody ahead its sums are NULL,
      // which Int reads as 0, and the rank becomes 1.
      ahead.Step();
      for (std::size_t p = 0; p < periods.size(); ++p) {
        if (mine.savedAt < periods[p]) continue;  // not the device's period
        const std::int64_t rank = ahead.Int(static_cast<int>(p)) + 1;
        byOrder[p][id] = {mine, rank, id};
        Statement above(reader, "SELECT " ENTRY_COLUMNS
                                " FROM scores WHERE gameid = ?1 AND saved_at >= ?2"
                                " AND (score > ?3 OR (score = ?3 AND id < ?4))"
                                " ORDER BY score, id DESC LIMIT ?5");
        Statement below(reader, "SELECT " ENTRY_COLUMNS
                                " FROM scores WHERE gameid = ?1 AND saved_at >= ?2"
                                " AND (score < ?3 OR (score = ?3 AND id > ?4))"
                                " ORDER BY score DESC, id LIMIT ?5");
        // Both queries deliver the nearest neighbour first, so ranks count away from the device's
        // own: for rank 5, above gives 4, 3 and below gives 6, 7.
        for (auto [query, count, step] :
             {std::tuple{&above, before, -1}, std::tuple{&below, after, 1}}) {
          query->Bind(1, gameId);
          query->Bind(2, periods[p]);
          query->Bind(3, mine.score);
          query->Bind(4, id);
          query->Bind(5, static_cast<std::int64_t>(count));
          for (std::int64_t r = rank + step; query->Step(); r += step) {
            byOrder[p][query->Int(9)] = {query->Entry(), r, query->Int(9)};
          }
        }
      }
      Execute(reader.db, "COMMIT");
    } catch (...) {
      // By now unwinding has reset the statements made inside the try block.
      Execute(reader.db, "ROLLBACK");
      throw;
    }
  });
  return RankedByPeriod(byOrder);
}

// Goes through the same queue as saves, so it takes its turn among them. AUTOINCREMENT keeps
// counting, and later entries do not reuse the deleted ids.
void SqliteScoreStore::Clear() {
  Commit([](Link& link) { Execute(link.db, "DELETE FROM scores"); });
}

}  // namespace server
