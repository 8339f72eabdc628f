/*
 * Keeps scores in one PostgreSQL table and reads rankings back from it over a small pool of libpq
 * connections. The public methods hand a lambda to WithLink, which lends it an idle link,
 * reconnects through Connect where needed and takes the link back afterwards. Inside the lambda,
 * Run sends a statement and turns a failure into an exception, while Entry and Id read rows by
 * column position. The mutex guards the idle list alone; a link's own fields belong to the thread
 * that has borrowed it. The constructor creates the schema, so the table exists before the first
 * request.
 */
#include "server/PostgresScoreStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <stdexcept>

namespace server {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Any number that no other program puts on this database's advisory locks.
constexpr long long kSchemaLock = 1093'2026;

// Sends one statement, with params as $1, $2 and so on, and returns an owner that clears the
// result. PQexecParams accepts a single command per call, so BEGIN, the work and COMMIT are sent
// separately.
Result Run(PGconn* connection, const std::string& sql,
           const std::vector<std::string>& params = {}) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& p : params) {
    values.push_back(p.c_str());
    lengths.push_back(static_cast<int>(p.size()));
  }
  // No types or formats are given, so the values travel as text and the server infers their types;
  // hence the casts in the queries, such as $4::bigint. The pointers in values point into params,
  // which outlives the call.
  Result result(PQexecParams(connection, sql.c_str(), static_cast<int>(params.size()), nullptr,
                             values.data(), lengths.data(), nullptr, 0),
                &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  // A SELECT that finds no rows still reports PGRES_TUPLES_OK, so an empty answer is no error. A
  // null result counts as a fatal error and throws too.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string("postgres: ") + PQerrorMessage(connection));
  }
  return result;
}

// Entry reads columns 0 to 8 and Id column 9 by position, so a change of order here must be made
// there as well. A macro, because it is joined to neighbouring string literals.
#define ENTRY_COLUMNS "gameid, uid, name, score, iconid, star, country, date, saved_at, id"

// Copies the value, because PQgetvalue points into memory that goes away with the result.
std::string Text(const PGresult* r, int row, int column) {
  return std::string(PQgetvalue(r, row, column), PQgetlength(r, row, column));
}
// Row `row` of a result of ENTRY_COLUMNS.
ScoreEntry Entry(const PGresult* r, int row) {
  return {Text(r, row, 0),
          Text(r, row, 1),
          Text(r, row, 2),
          std::stoll(Text(r, row, 3)),
          std::stoi(Text(r, row, 4)),
          std::stoi(Text(r, row, 5)),
          Text(r, row, 6),
          Text(r, row, 7),
          std::stoll(Text(r, row, 8))};
}
// An update leaves the id alone, so a player who improves keeps the id of the first save for
// breaking ties.
std::int64_t Id(const PGresult* r, int row) {
  return std::stoll(Text(r, row, 9));
}

}  // namespace

PostgresScoreStore::PostgresScoreStore(const std::string& connection)
    : PostgresScoreStore(connection, Settings{}) {}

PostgresScoreStore::PostgresScoreStore(const std::string& connection, Settings settings)
    : connectionString_(connection), settings_(settings) {
  // At least one link exists even for a setting of 0; without it front() would have nothing to
  // return. The links after the first stay unconnected until WithLink hands them out.
  for (int i = 0; i < std::max(1, settings_.connections); ++i) {
    links_.push_back(std::make_unique<Link>());
    idle_.push_back(links_.back().get());
  }
  Link& first = *links_.front();
  first.connection = PQconnectdb(connectionString_.c_str());
  if (PQstatus(first.connection) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    std::string message = PQerrorMessage(first.connection);
    PQfinish(first.connection);
    throw std::runtime_error("postgres: cannot connect: " + message);
  }
  // An exception that leaves a constructor skips the destructor, so the connection has to be
  // closed by hand.
  try {
    // Silences the notices that IF NOT EXISTS raises for things already there.
    Run(first.connection, "SET client_min_messages TO WARNING");
    CreateSchema(first.connection);
  } catch (...) {
    PQfinish(first.connection);
    throw;
  }
}

PostgresScoreStore::~PostgresScoreStore() {
  for (const std::unique_ptr<Link>& link : links_) {
    if (link->connection) PQfinish(link->connection);
  }
}

// Servers starting together on a new database take turns: the lock is held until the
// transaction ends, so a second server finds the table the first made.
void PostgresScoreStore::CreateSchema(pg_conn* connection) {
  Run(connection, "BEGIN");
  try {
    Run(connection, "SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")");
    Run(connection,
        "CREATE TABLE IF NOT EXISTS scores ("
        " id BIGSERIAL PRIMARY KEY,"
        " gameid TEXT NOT NULL, uid TEXT NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL,"
        " iconid INTEGER NOT NULL, star INTEGER NOT NULL, country TEXT NOT NULL,"
        " date TEXT NOT NULL, saved_at BIGINT NOT NULL DEFAULT 0, UNIQUE (gameid, uid))");
    // Tables from before the server kept its own time of each score: those count as set now.
    Run(connection,
        "ALTER TABLE scores ADD COLUMN IF NOT EXISTS saved_at BIGINT NOT NULL DEFAULT " +
            std::to_string(std::time(nullptr)));
    Run(connection, "DROP INDEX IF EXISTS scores_ranking");
    // Ranking order as one ascending key, (-score, id), so that "before this entry" and
    // "after it" are index ranges of row comparisons.
    Run(connection,
        "CREATE INDEX IF NOT EXISTS scores_order ON scores (gameid, (-score), id, saved_at)");
    Run(connection, "COMMIT");
  } catch (...) {
    // PQexec does not throw, so the error that caused the rollback is the one the caller sees.
    PQclear(PQexec(connection, "ROLLBACK"));
    throw;
  }
}

// Opens or reopens a link, or throws StoreUnavailable. The caller must have borrowed the link,
// since its fields change here without a lock. After a failed attempt the connection object stays,
// so the next attempt goes through PQreset.
void PostgresScoreStore::Connect(Link& link) {
  const auto now = std::chrono::steady_clock::now();
  // Within the back-off interval a request fails at once instead of waiting for another connection
  // attempt. A new link holds the clock's epoch here and passes.
  if (now < link.nextAttempt) throw StoreUnavailable("postgres: waiting to reconnect");
  if (link.connection) {
    PQreset(link.connection);
  } else {
    link.connection = PQconnectdb(connectionString_.c_str());
  }
  if (PQstatus(link.connection) == CONNECTION_OK) {
    link.retrySeconds = 0;
    link.nextAttempt = {};
    // The setting belongs to the session, and both branches above have started a new one.
    PQclear(PQexec(link.connection, "SET client_min_messages TO WARNING"));
    return;
  }
  // With the default settings, failed attempts in a row set waits of 0.2, 0.4, 0.8, 1.6 and 3.2 s,
  // then 5 s, where doubling would give 6.4. A success resets the series.
  link.retrySeconds = link.retrySeconds == 0
                          ? settings_.firstRetrySeconds
                          : std::min(2 * link.retrySeconds, settings_.lastRetrySeconds);
  link.nextAttempt = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(link.retrySeconds));
  throw StoreUnavailable(std::string("postgres: cannot reconnect: ") +
                         PQerrorMessage(link.connection));
}

// Blocks until a link is idle, so at most as many pieces of work run at once as there are links.
// Since work may run twice, it must reset whatever it fills in outside itself.
void PostgresScoreStore::WithLink(const std::function<void(pg_conn*)>& work) {
  Link* link = nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [this] { return !idle_.empty(); });
    link = idle_.back();
    idle_.pop_back();
  }
  // Returning the link in a destructor covers the exits by exception too. The lock ends before the
  // notify, so the woken thread can take it straight away.
  struct Release {
    PostgresScoreStore& store;
    Link* link;
    ~Release() {
      {
        std::lock_guard<std::mutex> lock(store.mutex_);
        store.idle_.push_back(link);
      }
      store.released_.notify_one();
    }
  } release{*this, link};

  if (!link->connection || PQstatus(link->connection) != CONNECTION_OK) Connect(*link);
  try {
    work(link->connection);
  } catch (const std::runtime_error&) {
    // If the connection still stands, the statement itself failed and a second run would not help.
    // Otherwise Connect either restores the link or throws StoreUnavailable, and an error from the
    // second run goes to the caller.
    if (PQstatus(link->connection) == CONNECTION_OK) throw;
    Connect(*link);
    work(link->connection);
  }
}

// The final WHERE makes a repeat harmless: with 500 stored, another 500 changes nothing, not even
// the name, while 501 replaces every field but the id and the key.
void PostgresScoreStore::Save(const ScoreEntry& e) {
  WithLink([&e](PGconn* connection) {
    Run(connection,
        "INSERT INTO scores (gameid, uid, name, score, iconid, star, country, date, saved_at)"
        " VALUES ($1, $2, $3, $4::bigint, $5::integer, $6::integer, $7, $8, $9::bigint)"
        " ON CONFLICT (gameid, uid) DO UPDATE SET name = excluded.name,"
        " score = excluded.score, iconid = excluded.iconid, star = excluded.star,"
        " country = excluded.country, date = excluded.date, saved_at = excluded.saved_at"
        " WHERE excluded.score > scores.score",
        {e.gameId, e.uid, e.name, std::to_string(e.score), std::to_string(e.iconId),
         std::to_string(e.star), e.country, e.date, std::to_string(e.savedAt)});
  });
}

std::vector<ScoreEntry> PostgresScoreStore::Ranking(const std::string& gameId, int limit) {
  std::vector<ScoreEntry> entries;
  WithLink([&](PGconn* connection) {
    Result r = Run(connection,
                   "SELECT " ENTRY_COLUMNS
                   " FROM scores WHERE gameid = $1 ORDER BY -score, id LIMIT $2::integer",
                   {gameId, std::to_string(limit)});
    // Drops rows left by a first run that lost its connection.
    entries.clear();
    for (int row = 0; row < PQntuples(r.get()); ++row) entries.push_back(Entry(r.get(), row));
  });
  return entries;
}

// Collects each period's rows in a map keyed by row id, so an entry found both among the top and
// beside the device's own is kept once, with the same rank either way. RankedByPeriod then turns
// the maps into lists.
std::vector<std::vector<RankedEntry>> PostgresScoreStore::Standing(
    const std::string& gameId, const std::string& uid, const std::vector<std::int64_t>& periods,
    int top, int before, int after) {
  std::vector<std::map<std::int64_t, RankedEntry>> byOrder;
  WithLink([&](PGconn* connection) {
    byOrder.assign(periods.size(), {});
    // One snapshot, so that the ranks and rows agree with each other.
    Run(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
      for (std::size_t p = 0; p < periods.size(); ++p) {
        Result best = Run(connection,
                          "SELECT " ENTRY_COLUMNS
                          " FROM scores WHERE gameid = $1 AND saved_at >= $2::bigint"
                          " ORDER BY -score, id LIMIT $3::integer",
                          {gameId, std::to_string(periods[p]), std::to_string(top)});
        for (int row = 0; row < PQntuples(best.get()); ++row) {
          byOrder[p][Id(best.get(), row)] = {Entry(best.get(), row), row + 1, Id(best.get(), row)};
        }
      }
      Result own =
          Run(connection, "SELECT " ENTRY_COLUMNS " FROM scores WHERE gameid = $1 AND uid = $2",
              {gameId, uid});
      // The UNIQUE (gameid, uid) rule allows one row at most. Without one, the periods hold just
      // their top entries.
      if (PQntuples(own.get()) == 1) {
        const ScoreEntry mine = Entry(own.get(), 0);
        const std::int64_t id = Id(own.get(), 0);
        // Those ahead in every period at once: one walk down the ranking.
        std::vector<std::string> params = {gameId, std::to_string(mine.score), std::to_string(id)};
        std::string counts;
        for (std::size_t p = 0; p < periods.size(); ++p) {
          // $1 to $3 are the game, score and id, so period 0 is $4 and period 1 is $5. The column
          // number in the answer is the period's index.
          counts += std::string(p ? ", " : "") + "COUNT(*) FILTER (WHERE saved_at >= $" +
                    std::to_string(p + 4) + "::bigint)";
          params.push_back(std::to_string(periods[p]));
        }
        Result ahead = Run(connection,
                           "SELECT " + counts +
                               " FROM scores WHERE gameid = $1"
                               " AND (-score, id) < (-$2::bigint, $3::bigint)",
                           params);
        struct Side {
          const char* condition;
          int count;
          int step;  // rank from one row to the next
        };
        // Both queries list the nearest neighbour first, so LIMIT keeps those closest to the
        // device. Negated scores make better entries the smaller ones: 900 against 700 compares as
        // -900 < -700.
        const Side sides[] = {{" AND (-score, id) < (-$3::bigint, $4::bigint)"
                               " ORDER BY -score DESC, id DESC LIMIT $5::integer",
                               before, -1},
                              {" AND (-score, id) > (-$3::bigint, $4::bigint)"
                               " ORDER BY -score, id LIMIT $5::integer",
                               after, 1}};
        for (std::size_t p = 0; p < periods.size(); ++p) {
          if (mine.savedAt < periods[p]) continue;  // not the device's period
          // The count of those ahead, plus one: nobody ahead gives rank 1.
          const std::int64_t rank = std::stoll(Text(ahead.get(), 0, static_cast<int>(p))) + 1;
          byOrder[p][id] = {mine, rank, id};
          for (auto [condition, count, step] : sides) {
            Result r =
                Run(connection,
                    std::string("SELECT " ENTRY_COLUMNS
                                " FROM scores WHERE gameid = $1 AND saved_at >= $2::bigint") +
                        condition,
                    {gameId, std::to_string(periods[p]), std::to_string(mine.score),
                     std::to_string(id), std::to_string(count)});
            for (int row = 0; row < PQntuples(r.get()); ++row) {
              // For rank 5 the rows above get 5 - 1 = 4, then 3; the rows below get 6, then 7.
              byOrder[p][Id(r.get(), row)] = {Entry(r.get(), row), rank + step * (row + 1),
                                              Id(r.get(), row)};
            }
          }
        }
      }
      Run(connection, "COMMIT");
    } catch (...) {
      // On a dropped connection this fails quietly, and WithLink then sees the bad status and runs
      // the work again.
      PQclear(PQexec(connection, "ROLLBACK"));
      throw;
    }
  });
  return RankedByPeriod(byOrder);
}

void PostgresScoreStore::Clear() {
  WithLink([](PGconn* connection) { Run(connection, "DELETE FROM scores"); });
}

}  // namespace server
