/*
 * Holds the SQLite and PostgreSQL score stores to one set of rules. Each test parameter carries a
 * function that opens one kind of store; the fixture calls it, empties the store, and the test
 * then saves entries and reads them back through Ranking. PostgreSQL cases are skipped when the
 * environment names no server. The tests at the end stand outside the fixture because they need
 * control over how a store is opened, closed or refused.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "server/PostgresScoreStore.h"
#include "server/ScoreStore.h"
#include "server/SqliteScoreStore.h"
#include "tests/engine/services/TempDirectory.h"

namespace server {
namespace {

struct Backend {
  const char* name;
  // The caller owns the returned store. SQLite puts its file in the given folder, while PostgreSQL
  // ignores the argument.
  std::function<std::unique_ptr<ScoreStore>(const std::string& folder)> open;
};

// The PostgreSQL store runs against the server that scripts/with-postgres starts (make test).
const char* PostgresConnection() {
  // Null when the variable is unset, so SetUp checks it before the connection text is built from
  // it.
  return std::getenv("TAXI_TEST_POSTGRES");
}

// Tests run in parallel processes against one server: each process has a schema of its own.
std::string PostgresSchemaConnection() {
  const std::string schema = "test_" + std::to_string(getpid());
  PGconn* admin = PQconnectdb(PostgresConnection());
  // This runs for each PostgreSQL test in the process, so the schema may already exist. The
  // search_path returned below makes unqualified table names resolve to it.
  PQclear(PQexec(admin, ("CREATE SCHEMA IF NOT EXISTS " + schema).c_str()));
  PQfinish(admin);
  return std::string(PostgresConnection()) + " options='-c search_path=" + schema + "'";
}

class ScoreStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // The backend is recognised by its name, so renaming it in the list below means changing this
    // text too. GTEST_SKIP returns from SetUp and the test body does not run, which leaves store
    // null.
    if (std::string(GetParam().name) == "PostgreSQL" && !PostgresConnection()) {
      GTEST_SKIP() << "no PostgreSQL server: run through scripts/with-postgres (make test)";
    }
    store = GetParam().open(folder.path());
    // The PostgreSQL schema outlives a single test, so rows from an earlier one in the same
    // process have to go.
    store->Clear();
  }

  static ScoreEntry Entry(const std::string& uid, std::int64_t score,
                          const std::string& name = "") {
    return {"1093", uid, name.empty() ? uid : name, score, 2, 3, "LAN", "12/23/2026 1:00:00 PM"};
  }
  std::vector<std::string> Uids(const std::string& game = "1093", int limit = 100) {
    std::vector<std::string> uids;
    for (const ScoreEntry& e : store->Ranking(game, limit)) uids.push_back(e.uid);
    return uids;
  }

  // Declared before store, so it is destroyed after it: the database is closed before its folder
  // is removed.
  engine::testing::TempDirectory folder;
  std::unique_ptr<ScoreStore> store;
};

TEST_P(ScoreStoreTest, RanksByDescendingScoreThenByFirstSaved) {
  store->Save(Entry("a", 100));
  store->Save(Entry("b", 300));
  store->Save(Entry("c", 100));
  store->Save(Entry("d", 200));
  // a and c tie at 100, and a comes first because it was saved first.
  EXPECT_EQ(Uids(), (std::vector<std::string>{"b", "d", "a", "c"}));
  EXPECT_EQ(Uids("1093", 2), (std::vector<std::string>{"b", "d"}));
  EXPECT_TRUE(Uids("9999").empty());
}

TEST_P(ScoreStoreTest, ANewSubmissionReplacesTheDevicesEntry) {
  store->Save(Entry("a", 100, "Ann"));
  ScoreEntry again = Entry("a", 250, "Annie");
  again.iconId = 9;
  again.star = 5;
  again.date = "12/24/2026 9:00:00 AM";
  store->Save(again);
  const std::vector<ScoreEntry> ranking = store->Ranking("1093", 10);
  ASSERT_EQ(ranking.size(), 1u);
  EXPECT_EQ(ranking[0].name, "Annie");
  EXPECT_EQ(ranking[0].score, 250);
  EXPECT_EQ(ranking[0].iconId, 9);
  EXPECT_EQ(ranking[0].star, 5);
  EXPECT_EQ(ranking[0].date, "12/24/2026 9:00:00 AM");
}

TEST_P(ScoreStoreTest, TextIsStoredAsDataNeverAsSql) {
  const std::string hostile = "x'); DROP TABLE scores; --";
  store->Save(Entry(hostile, 5, "Robert'); DELETE FROM scores;--"));
  store->Save(Entry("b", 7, "Zoë 北京"));
  const std::vector<ScoreEntry> ranking = store->Ranking("1093", 10);
  ASSERT_EQ(ranking.size(), 2u);
  EXPECT_EQ(ranking[0].name, "Zoë 北京");
  EXPECT_EQ(ranking[1].uid, hostile);
  EXPECT_EQ(ranking[1].name, "Robert'); DELETE FROM scores;--");
}

// The same uid is used in both games, so an entry is identified by game and uid together. The
// large score does not fit in 32 bits.
TEST_P(ScoreStoreTest, GamesAreKeptApartAndLargeScoresSurvive) {
  ScoreEntry other = Entry("a", 1);
  other.gameId = "2000";
  store->Save(other);
  store->Save(Entry("a", 999999999999LL));
  EXPECT_EQ(store->Ranking("1093", 10).at(0).score, 999999999999LL);
  EXPECT_EQ(store->Ranking("2000", 10).at(0).score, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreStoreTest,
                         ::testing::Values(Backend{"SQLite",
                                                   [](const std::string& folder) {
                                                     return std::make_unique<SqliteScoreStore>(
                                                         folder + "/scores.sqlite");
                                                   }},
                                           Backend{"PostgreSQL",
                                                   [](const std::string&) {
                                                     return std::make_unique<PostgresScoreStore>(
                                                         PostgresSchemaConnection());
                                                   }}),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                           return std::string(info.param.name);
                         });

TEST(SqliteScoreStoreTest, KeepsScoresAcrossARestart) {
  engine::testing::TempDirectory folder;
  {
    // The inner block destroys this store, and so closes the file, before the second one opens it.
    SqliteScoreStore first(folder.File("scores.sqlite"));
    first.Save({"1093", "a", "Ann", 42, 1, 1, "LAN", "d"});
  }
  SqliteScoreStore second(folder.File("scores.sqlite"));
  ASSERT_EQ(second.Ranking("1093", 10).size(), 1u);
}

TEST(SqliteScoreStoreTest, AnUnusableFileIsAClearError) {
  // SQLite creates a missing file but not a missing folder, so opening fails in the constructor.
  // In the next line connect_timeout limits how long the failing connection may take.
  EXPECT_THROW(SqliteScoreStore("/nonexistent-folder/scores.sqlite"), std::runtime_error);
  EXPECT_THROW(PostgresScoreStore("host=127.0.0.1 port=1 connect_timeout=2"), std::runtime_error);
}

}  // namespace
}  // namespace server
