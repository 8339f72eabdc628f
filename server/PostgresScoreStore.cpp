/*
 * Keeps the score table in PostgreSQL over one libpq connection that all callers share. The
 * constructor connects and creates the table and its index if they are absent. After that each
 * operation takes the mutex and sends its SQL through one helper, which turns a failed statement
 * into an exception. Values travel as text both ways: numbers are printed going in, cast in the
 * SQL and parsed again coming out.
 */
#include "server/PostgresScoreStore.h"

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace server {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result Run(PGconn* connection, const char* sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& p : params) {
    // These pointers borrow from params, which must stay alive and unchanged until PQexecParams
    // returns.
    values.push_back(p.c_str());
    lengths.push_back(static_cast<int>(p.size()));
  }
  Result result(PQexecParams(connection, sql, static_cast<int>(params.size()), nullptr,
                             values.data(), lengths.data(), nullptr, 0),
                &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  // A statement without rows reports COMMAND_OK and a SELECT reports TUPLES_OK, even when it finds
  // nothing. A null result counts as a fatal error in libpq, so it throws here too.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string("postgres: ") + PQerrorMessage(connection));
  }
  return result;
}

}  // namespace

PostgresScoreStore::PostgresScoreStore(const std::string& connection) {
  connection_ = PQconnectdb(connection.c_str());
  if (PQstatus(connection_) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    std::string message = PQerrorMessage(connection_);
    PQfinish(connection_);
    connection_ = nullptr;
    throw std::runtime_error("postgres: cannot connect: " + message);
  }
  // Without this, IF NOT EXISTS sends a notice on each start once the table is there.
  Run(connection_, "SET client_min_messages TO WARNING", {});
  Run(connection_,
      "CREATE TABLE IF NOT EXISTS scores ("
      " id BIGSERIAL PRIMARY KEY,"
      " gameid TEXT NOT NULL, uid TEXT NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL,"
      " iconid INTEGER NOT NULL, star INTEGER NOT NULL, country TEXT NOT NULL,"
      " date TEXT NOT NULL, UNIQUE (gameid, uid))",
      {});
  Run(connection_, "CREATE INDEX IF NOT EXISTS scores_ranking ON scores (gameid, score DESC, id)",
      {});
}

PostgresScoreStore::~PostgresScoreStore() {
  if (connection_) PQfinish(connection_);
}

void PostgresScoreStore::Save(const ScoreEntry& e) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The update leaves id alone, so a resubmitting player keeps the earlier place among equal
  // scores. The new score replaces the old one even when it is lower.
  Run(connection_,
      "INSERT INTO scores (gameid, uid, name, score, iconid, star, country, date)"
      " VALUES ($1, $2, $3, $4::bigint, $5::integer, $6::integer, $7, $8)"
      " ON CONFLICT (gameid, uid) DO UPDATE SET name = excluded.name,"
      " score = excluded.score, iconid = excluded.iconid, star = excluded.star,"
      " country = excluded.country, date = excluded.date",
      {e.gameId, e.uid, e.name, std::to_string(e.score), std::to_string(e.iconId),
       std::to_string(e.star), e.country, e.date});
}

std::vector<ScoreEntry> PostgresScoreStore::Ranking(const std::string& gameId, int limit) {
  // A libpq connection must not be used by two threads at once.
  std::lock_guard<std::mutex> lock(mutex_);
  Result r = Run(connection_,
                 "SELECT gameid, uid, name, score, iconid, star, country, date FROM scores"
                 " WHERE gameid = $1 ORDER BY score DESC, id LIMIT $2::integer",
                 {gameId, std::to_string(limit)});
  std::vector<ScoreEntry> entries;
  for (int row = 0; row < PQntuples(r.get()); ++row) {
    auto text = [&](int column) {
      return std::string(PQgetvalue(r.get(), row, column), PQgetlength(r.get(), row, column));
    };
    entries.push_back({text(0), text(1), text(2), std::stoll(text(3)), std::stoi(text(4)),
                       std::stoi(text(5)), text(6), text(7)});
  }
  return entries;
}

void PostgresScoreStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  Run(connection_, "DELETE FROM scores", {});
}

}  // namespace server
