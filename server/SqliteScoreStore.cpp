/*
 * Keeps the score table in one SQLite file, through a single handle guarded by a mutex. Opening
 * creates the file, table and index as needed. Fixed SQL runs through Execute, while statements
 * with values use a small wrapper that prepares, binds, steps and finalizes. A failure in either
 * path becomes an exception, and the wrapper still releases its statement when one passes through.
 */
#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace server {
namespace {

// Owns one prepared statement for one use: bind the parameters, then step, then read columns while
// a row is ready. Parameters count from 1 and columns from 0. It cannot be copied, since two
// owners would finalize the same statement twice.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // A failed prepare leaves stmt_ null, so nothing needs finalizing when this throws.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Step.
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The byte count is asked for after the text, so it refers to the UTF-8 form just returned. A
    // NULL column has no pointer and reads as an empty string.
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }

 private:
  [[noreturn]] void Fail() {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still hands back a handle that holds the message and must be closed.
    // It is null only when SQLite could not allocate it, and closing null does nothing.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("sqlite: cannot open " + path + ": " + message);
  }
  // Waits up to two seconds for a lock held by another connection before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 2000);
  Execute("PRAGMA journal_mode=WAL");
  Execute(
      "CREATE TABLE IF NOT EXISTS scores ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " gameid TEXT NOT NULL, uid TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
      " iconid INTEGER NOT NULL, star INTEGER NOT NULL, country TEXT NOT NULL,"
      " date TEXT NOT NULL, UNIQUE (gameid, uid))");
  Execute("CREATE INDEX IF NOT EXISTS scores_ranking ON scores (gameid, score DESC, id)");
}

SqliteScoreStore::~SqliteScoreStore() {
  sqlite3_close(db_);
}

void SqliteScoreStore::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    // SQLite allocated the message, so it is freed here once copied.
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

void SqliteScoreStore::Save(const ScoreEntry& e) {
  // Declared before the statement, so the lock is released only after the statement is finalized.
  std::lock_guard<std::mutex> lock(mutex_);
  // A repeated (gameid, uid) updates the row in place and keeps its id, which Ranking uses to
  // order equal scores.
  Statement s(db_,
              "INSERT INTO scores (gameid, uid, name, score, iconid, star, country, date)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
              " ON CONFLICT (gameid, uid) DO UPDATE SET name = excluded.name,"
              " score = excluded.score, iconid = excluded.iconid, star = excluded.star,"
              " country = excluded.country, date = excluded.date");
  s.Bind(1, e.gameId);
  s.Bind(2, e.uid);
  s.Bind(3, e.name);
  s.Bind(4, e.score);
  s.Bind(5, static_cast<std::int64_t>(e.iconId));
  s.Bind(6, static_cast<std::int64_t>(e.star));
  s.Bind(7, e.country);
  s.Bind(8, e.date);
  s.Step();
}

std::vector<ScoreEntry> SqliteScoreStore::Ranking(const std::string& gameId, int limit) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement s(db_,
              "SELECT gameid, uid, name, score, iconid, star, country, date FROM scores"
              " WHERE gameid = ?1 ORDER BY score DESC, id LIMIT ?2");
  s.Bind(1, gameId);
  s.Bind(2, static_cast<std::int64_t>(limit));
  std::vector<ScoreEntry> entries;
  while (s.Step()) {
    // The braces forbid narrowing from 64 bits to int, hence the casts.
    entries.push_back({s.Text(0), s.Text(1), s.Text(2), s.Int(3), static_cast<int>(s.Int(4)),
                       static_cast<int>(s.Int(5)), s.Text(6), s.Text(7)});
  }
  return entries;
}

void SqliteScoreStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  Execute("DELETE FROM scores");
}

}  // namespace server
