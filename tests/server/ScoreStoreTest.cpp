/*
 * Holds the SQLite and PostgreSQL score stores to one contract by running the same tests on both,
 * then checks what is particular to each. A Backend's factory opens the store, SetUp empties it,
 * and the tests save entries and compare what Ranking and Standing give back. The PostgreSQL cases
 * need a running server and are skipped without one. Their schemas carry the process id, so
 * parallel test processes stay apart while tests within one process share a schema.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "server/PostgresScoreStore.h"
#include "server/ScoreStore.h"
#include "server/SqliteScoreStore.h"
#include "tests/engine/services/TempDirectory.h"
#include "tests/server/PostgresSchema.h"

namespace server {
namespace {

struct Backend {
  const char* name;
  std::function<std::unique_ptr<ScoreStore>(const std::string& folder)> open;
};

using testing::PostgresConnection;
using testing::PostgresSchemaConnection;

class ScoreStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  // A skip returns from here with `store` still null, which is fine because the test body does not
  // run after it. Clear is needed for PostgreSQL, where the schema outlives a single test and
  // would still hold the rows of the one before.
  void SetUp() override {
    if (std::string(GetParam().name) == "PostgreSQL" && !PostgresConnection()) {
      GTEST_SKIP() << "no PostgreSQL server: run through scripts/with-postgres (make test)";
    }
    store = GetParam().open(folder.path());
    store->Clear();
  }

  // An empty name becomes the uid. The default savedAt is the same for every entry, so tests that
  // care about age pass their own.
  static ScoreEntry Entry(const std::string& uid, std::int64_t score, const std::string& name = "",
                          std::int64_t savedAt = 1000) {
    return {"1093", uid,   name.empty() ? uid : name, score,  2,
            3,      "LAN", "12/23/2026 1:00:00 PM",   savedAt};
  }
  std::vector<std::string> Uids(const std::string& game = "1093", int limit = 100) {
    std::vector<std::string> uids;
    for (const ScoreEntry& e : store->Ranking(game, limit)) uids.push_back(e.uid);
    return uids;
  }

  // Declared before `store`, so it is destroyed after it and the SQLite file is closed before its
  // folder goes.
  engine::testing::TempDirectory folder;
  std::unique_ptr<ScoreStore> store;
};

TEST_P(ScoreStoreTest, RanksByDescendingScoreThenByFirstSaved) {
  store->Save(Entry("a", 100));
  store->Save(Entry("b", 300));
  store->Save(Entry("c", 100));
  store->Save(Entry("d", 200));
  // "a" and "c" tie on score and on savedAt (both 1000); "a" was saved earlier, and its uid also
  // sorts first.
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

TEST_P(ScoreStoreTest, AnEntryOnlyImproves) {
  store->Save(Entry("a", 250, "Annie"));
  // 250 equals the stored score: a tie is no improvement either, so repeating a known score cannot
  // rename the entry.
  for (std::int64_t lower : {1, 250}) {
    SCOPED_TRACE(lower);
    store->Save(Entry("a", lower, "vandal"));
    const std::vector<ScoreEntry> ranking = store->Ranking("1093", 10);
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0].name, "Annie");
    EXPECT_EQ(ranking[0].score, 250);
  }
}

TEST_P(ScoreStoreTest, StandingRanksTheTopAndTheDevicesNeighboursWithinThePeriod) {
  // Ten entries of the period, scores 100 down to 10, and older ones that outscore them all.
  for (int i = 0; i < 10; ++i) store->Save(Entry("p" + std::to_string(i), 100 - 10 * i));
  // Saved at 10, before the period that starts at 500, so its 500 points count only in the
  // all-time list.
  store->Save(Entry("old", 500, "", 10));
  store->Save(Entry("tie", 40));  // equal to p6, saved later: ranked after it
  struct Case {
    const char* uid;
    std::vector<std::pair<std::string, std::int64_t>> ranked;
  };
  // Top 2, then up to four above and one below the device. p8 is tenth, so ranks 6 to 9 and 11
  // join it. For p1 the two ranges overlap, and each entry still appears once.
  const Case cases[] = {
      {"p8",
       {{"p0", 1}, {"p1", 2}, {"p5", 6}, {"p6", 7}, {"tie", 8}, {"p7", 9}, {"p8", 10}, {"p9", 11}}},
      {"p1", {{"p0", 1}, {"p1", 2}, {"p2", 3}}},
      {"old", {{"p0", 1}, {"p1", 2}}},  // outside the period: no neighbourhood
      {"nobody", {{"p0", 1}, {"p1", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    std::vector<std::pair<std::string, std::int64_t>> ranked;
    // One list comes back for each start time: entries saved since 500, and since 0 for all time.
    const auto standings = store->Standing("1093", c.uid, {500, 0}, 2, 4, 1);
    ASSERT_EQ(standings.size(), 2u);
    for (const RankedEntry& r : standings[0]) ranked.emplace_back(r.entry.uid, r.rank);
    EXPECT_EQ(ranked, c.ranked);
  }
  // Over all time "old" leads, and everyone's rank moves down by one.
  const auto allTime = store->Standing("1093", "p8", {0}, 1, 1, 1).at(0);
  std::vector<std::pair<std::string, std::int64_t>> ranked;
  for (const RankedEntry& r : allTime) ranked.emplace_back(r.entry.uid, r.rank);
  EXPECT_EQ(ranked, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"old", 1}, {"p7", 10}, {"p8", 11}, {"p9", 12}}));
}

TEST_P(ScoreStoreTest, TextIsStoredAsDataNeverAsSql) {
  // Pasted into a statement, this would close the quoted value and drop the table. Reading both
  // rows back unchanged shows that it was stored as plain text.
  const std::string hostile = "x'); DROP TABLE scores; --";
  store->Save(Entry(hostile, 5, "Robert'); DELETE FROM scores;--"));
  store->Save(Entry("b", 7, "Zoë 北京"));
  const std::vector<ScoreEntry> ranking = store->Ranking("1093", 10);
  ASSERT_EQ(ranking.size(), 2u);
  EXPECT_EQ(ranking[0].name, "Zoë 北京");
  EXPECT_EQ(ranking[1].uid, hostile);
  EXPECT_EQ(ranking[1].name, "Robert'); DELETE FROM scores;--");
}

TEST_P(ScoreStoreTest, GamesAreKeptApartAndLargeScoresSurvive) {
  ScoreEntry other = Entry("a", 1);
  other.gameId = "2000";
  store->Save(other);
  // Needs more than 32 bits, whose unsigned maximum is 4,294,967,295. The uid is the same as in
  // the other game, so the key must include the game id.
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
                           // GoogleTest builds the test's name from this, so it may hold only
                           // letters, digits and underscores. SetUp also compares the name to
                           // decide on the skip.
                           return std::string(info.param.name);
                         });

class PostgresScoreStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PostgresConnection()) GTEST_SKIP() << "no PostgreSQL server: run through make test";
  }
  // Ends every session of this process's stores, as a restart of the database does.
  static void DropSessions(const std::string& application) {
    // The filter on the application name spares the sessions of other test processes on the same
    // server, and this admin session too.
    PGconn* admin = PQconnectdb(PostgresConnection());
    PQclear(PQexec(admin, ("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                           " WHERE application_name = '" +
                           application + "'")
                              .c_str()));
    PQfinish(admin);
  }
};

TEST_F(PostgresScoreStoreTest, ComesBackAfterTheDatabaseDroppedItsConnections) {
  const std::string application = "taxi_test_" + std::to_string(getpid());
  PostgresScoreStore::Settings settings;
  settings.connections = 2;
  PostgresScoreStore store(
      PostgresSchemaConnection("_reconnect") + " application_name=" + application, settings);
  store.Clear();
  store.Save({"1093", "a", "Ann", 1, 1, 1, "LAN", "d", 1});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    DropSessions(application);
    // The score rises by one each round, since an equal one would be ignored and prove nothing
    // about the write.
    store.Save({"1093", "a", "Ann", 10 + round, 1, 1, "LAN", "d", 1});
    EXPECT_EQ(store.Ranking("1093", 10).at(0).score, 10 + round);
  }
}

TEST_F(PostgresScoreStoreTest, ServersStartingTogetherOnANewDatabaseAllStart) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // A new schema for each round, so the six stores race to set up an empty database every time.
    const std::string connection = PostgresSchemaConnection("_together_" + std::to_string(round));
    std::atomic<int> started = 0;
    std::vector<std::thread> servers;
    for (int i = 0; i < 6; ++i) {
      servers.emplace_back([&] {
        // An exception that left the thread's function would end the whole process through
        // std::terminate.
        try {
          PostgresScoreStore store(connection);
          ++started;
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
    }
    for (std::thread& s : servers) s.join();
    EXPECT_EQ(started, 6);
  }
}

TEST(SqliteScoreStoreTest, KeepsScoresAcrossARestart) {
  // The inner scope closes the first store before the second opens the same file.
  engine::testing::TempDirectory folder;
  {
    SqliteScoreStore first(folder.File("scores.sqlite"));
    first.Save({"1093", "a", "Ann", 42, 1, 1, "LAN", "d"});
  }
  SqliteScoreStore second(folder.File("scores.sqlite"));
  ASSERT_EQ(second.Ranking("1093", 10).size(), 1u);
}

TEST(SqliteScoreStoreTest, AnUnusableFileIsAClearError) {
  EXPECT_THROW(SqliteScoreStore("/nonexistent-folder/scores.sqlite"), std::runtime_error);
  // The timeout bounds the wait to about two seconds if the connection is not refused at once.
  EXPECT_THROW(PostgresScoreStore("host=127.0.0.1 port=1 connect_timeout=2"), std::runtime_error);
}

}  // namespace
}  // namespace server
