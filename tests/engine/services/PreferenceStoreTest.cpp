/*
 * Checks what a PreferenceStore promises its callers: values come back after reopening, a commit
 * is a single transaction, a failed commit loses nothing, and a damaged file is moved aside and
 * replaced. Tests usually write in an inner scope, so that the store's destructor closes the file,
 * and then read through a second store. Where the store's own answers would not be proof enough,
 * they look from outside, through an Observer connection, the raw bytes of the write-ahead log or
 * the files left in the folder. Two tests go further and kill a child process or run short of disk
 * space.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>

#include "engine/core/LogCapture.h"
#include "engine/services/PreferenceStore.h"
#include "tests/engine/FullDisk.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string. CountWalCommits and the damaged-file test rely on that
// when there is no -wal file.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Fills the string from a linear congruential generator that wraps at 32 bits. The fixed seed
// gives the same bytes on each run, so a failure can be repeated. The top byte of the state is
// used because the low bits of such a generator repeat quickly. The first byte comes out as 0x05,
// which already differs from the "S" that opens an SQLite header.
std::string GarbageBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A second connection to the file, as another process would open it.
class Observer {
 public:
  // sqlite3_open creates a database that does not exist yet, which lets ExecOnFile build the
  // foreign files for the damage cases.
  explicit Observer(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~Observer() { sqlite3_close(db_); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // Calls share one connection, so a BEGIN IMMEDIATE keeps its lock until a later call sends
  // ROLLBACK. A failed ASSERT returns from this function only, not from the test.
  void Exec(const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  }
  // Gives the first column of the first row, or an empty string if the statement fails or finds no
  // row. The text belongs to the statement, so it is copied into result before sqlite3_finalize
  // releases it.
  std::string QueryText(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The temporary Observer lives until the end of the statement, so the connection is closed, and
// its locks are gone, before the caller goes on.
void ExecOnFile(const std::string& path, const char* sql) {
  Observer(path).Exec(sql);
}

// Reads four bytes, highest first: 00 00 10 00 gives 4096. The cast to unsigned char keeps bytes
// of 0x80 and above from being sign-extended over the bits already gathered. The caller makes sure
// that offset + 4 lies within the string.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

// Counts the transactions recorded in the write-ahead log: frames of the current log generation
// (matching salts) that carry a commit mark.
int CountWalCommits(const std::string& path) {
  std::string wal = ReadBytes(path + "-wal");
  constexpr std::size_t kHeader = 32;
  constexpr std::size_t kFrameHeader = 24;
  if (wal.size() < kHeader) return 0;
  std::uint32_t pageSize = BigEndian32(wal, 8);
  std::uint32_t salt1 = BigEndian32(wal, 16);
  std::uint32_t salt2 = BigEndian32(wal, 20);
  int commits = 0;
  // A frame is a header followed by one page. With 4096-byte pages the frames start at 32, 4152,
  // 8272 and so on; a frame cut short at the end of the file is not counted.
  for (std::size_t frame = kHeader; frame + kFrameHeader + pageSize <= wal.size();
       frame += kFrameHeader + pageSize) {
    // SQLite reuses the log file from its start after a checkpoint and changes the salts, so the
    // first frame with other salts is left over from an earlier generation and ends the count.
    if (BigEndian32(wal, frame + 8) != salt1 || BigEndian32(wal, frame + 12) != salt2) break;
    // This field holds the database size in pages on the last frame of a transaction and 0 on the
    // others, so a commit that wrote three pages still adds one.
    if (BigEndian32(wal, frame + 4) != 0) ++commits;
  }
  return commits;
}

// GoogleTest builds a new fixture for each test, so tests never share a folder. dir has to be
// declared before path, because members are initialized in that order and path is made from dir.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
  // Exactly the longest key and string allowed. One byte more throws, as
  // ValuesThatCannotBeStoredThrowAndChangeNothing checks.
  const std::string longKey(PreferenceStore::kMaxKeyBytes, 'k');
  const std::string largeValue(PreferenceStore::kMaxStringBytes, 'v');
  // The length is given because the literal holds a zero byte: without it the string would end
  // after the 5 bytes before the zero instead of having all 10.
  const std::string binary("caf\xc3\xa9\0tail", 10);
  {
    PreferenceStore store(path);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetFloat("tenth", 0.1f);
    store.SetFloat("negativeZero", -0.0f);
    store.SetFloat("infinity", std::numeric_limits<float>::infinity());
    store.SetString("empty", "");
    store.SetString("binary", binary);
    store.SetString(longKey, largeValue);
    store.SetInt("", 3);
    ASSERT_TRUE(store.Commit());
  }
  PreferenceStore store(path);
  EXPECT_FALSE(store.recoveredFromDamage());
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_EQ(store.GetInt("min"), INT_MIN);
  EXPECT_EQ(store.GetInt("max"), INT_MAX);
  EXPECT_EQ(store.GetFloat("tenth"), 0.1f);
  // -0.0f == 0.0f is true, so a comparison would miss a lost sign. The default of 1 has no sign
  // bit, so a missing key fails here too.
  EXPECT_TRUE(std::signbit(store.GetFloat("negativeZero", 1)));
  EXPECT_EQ(store.GetFloat("infinity"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(store.HasKey("empty"));
  // A default that differs from the stored value shows that an empty string counts as a value, not
  // as a missing key.
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_EQ(store.GetString("binary"), binary);
  EXPECT_EQ(store.GetString(longKey), largeValue);
  EXPECT_EQ(store.GetInt(""), 3);
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("missing", 9), 9);
}

TEST_F(PreferenceStoreTest, CreatesTheFolderAndUsesAWriteAheadLog) {
  std::string nested = dir.File("a/b/prefs.sqlite");
  PreferenceStore store(nested);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(store.path(), nested);
  // WAL mode is recorded in the database file itself, so a separate connection can see it.
  EXPECT_EQ(Observer(nested).QueryText("PRAGMA journal_mode"), "wal");
}

TEST_F(PreferenceStoreTest, ReadingAKeyAsAnotherKindGivesTheDefault) {
  struct Case {
    const char* key;
    // Each row expects the stored value from the getter of its own kind and the caller's default
    // (-1, -1.0f or "none") from the other two. No conversion takes place, so the int 5 is not
    // readable as 5.0f.
    int asInt;
    float asFloat;
    std::string asString;
  };
  const Case cases[] = {
      {"count", 5, -1.0f, "none"},
      {"ratio", -1, 2.5f, "none"},
      {"name", -1, -1.0f, "Ada"},
  };
  {
    PreferenceStore store(path);
    store.SetInt("count", 5);
    store.SetFloat("ratio", 2.5f);
    store.SetString("name", "Ada");
    ASSERT_TRUE(store.Commit());
  }
  // The kind is checked on the values in memory and on those read back from the file.
  PreferenceStore store(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(store.GetString(c.key, "none"), c.asString);
  }
}

TEST_F(PreferenceStoreTest, SettingAnotherKindReplacesTheKind) {
  {
    PreferenceStore store(path);
    store.SetInt("key", 1);
    ASSERT_TRUE(store.Commit());
    store.SetString("key", "text");
    ASSERT_TRUE(store.Commit());
  }
  PreferenceStore store(path);
  EXPECT_EQ(store.GetString("key"), "text");
  EXPECT_EQ(store.GetInt("key", -1), -1);
}

TEST_F(PreferenceStoreTest, CommitWritesOneTransactionAndNothingWhenUnchanged) {
  PreferenceStore store(path);
  store.SetInt("highScore", 10);
  ASSERT_TRUE(store.Commit());
  // Taken after the first commit as the base for the count at the end, since creating the table
  // may have added commits of its own.
  int commits = CountWalCommits(path);
  std::string walBefore = ReadBytes(path + "-wal");

  EXPECT_TRUE(store.Commit());
  store.SetInt("highScore", 10);  // the value it already has
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_TRUE(store.Commit());
  // Equal bytes show that neither commit touched the log, which is stricter than finding the same
  // number of transactions.
  EXPECT_EQ(ReadBytes(path + "-wal"), walBefore);

  for (const char* key : {"totalCrash", "totalDistance", "totalDelivery", "totalCarValue",
                          "currentMoney", "highScore"}) {
    store.SetInt(key, 42);
  }
  EXPECT_TRUE(store.HasPendingChanges());
  ASSERT_TRUE(store.Commit());
  EXPECT_FALSE(store.HasPendingChanges());
  // Six keys were changed, yet the count rises by one: they are saved together or not at all.
  EXPECT_EQ(CountWalCommits(path), commits + 1);
}

TEST_F(PreferenceStoreTest, DeletionsPersistInTheOrderMade) {
  {
    PreferenceStore store(path);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Commit());
    store.DeleteKey("b");
    // Deleting a key that was never set is allowed and does not spoil the commit.
    store.DeleteKey("never-set");
    ASSERT_TRUE(store.Commit());
  }
  {
    PreferenceStore store(path);
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    // A key set after the wipe in the same commit survives it; one set before does not.
    store.SetInt("before", 1);
    store.DeleteAll();
    store.SetInt("after", 2);
    // The wipe shows in memory at once, before any commit.
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Commit());
  }
  PreferenceStore store(path);
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_FALSE(store.HasKey("before"));
  EXPECT_EQ(store.GetInt("after"), 2);
}

TEST_F(PreferenceStoreTest, TheLastChangeToAKeyInACommitWins) {
  {
    PreferenceStore store(path);
    store.SetInt("gone", 1);
    ASSERT_TRUE(store.Commit());
    // The file still holds 1 for this key. If the deletion were not applied after this change, the
    // reopened store would find 1 or 2.
    store.SetInt("gone", 2);
    store.DeleteKey("gone");
    store.SetInt("back", 1);
    store.DeleteKey("back");
    store.SetInt("back", 3);
    ASSERT_TRUE(store.Commit());
  }
  PreferenceStore store(path);
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("back"), 3);
}

TEST_F(PreferenceStoreTest, AFailedCommitKeepsTheChangesForTheNextOne) {
  PreferenceStoreOptions noWait;
  // With no waiting time, Commit gives up on the held lock at once instead of stalling the test.
  noWait.busyTimeoutMs = 0;
  PreferenceStore store(path, noWait);
  Observer other(path);
  other.Exec("BEGIN IMMEDIATE");  // another process holds the write lock
  store.SetInt("highScore", 99);
  {
    LogCapture log;
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.Commit());
    // Two commits failed but one message is logged, so a store that keeps failing does not fill
    // the log.
    EXPECT_EQ(log.Count("cannot save preferences to " + path), 1);
  }
  EXPECT_TRUE(store.HasPendingChanges());
  EXPECT_EQ(store.GetInt("highScore"), 99);

  other.Exec("ROLLBACK");
  LogCapture log;
  EXPECT_TRUE(store.Commit());
  EXPECT_TRUE(log.Contains("saved to " + path + " again"));
  EXPECT_FALSE(store.HasPendingChanges());
  // Read through a second store, because the first one would answer 99 from memory even if nothing
  // had been written.
  EXPECT_EQ(PreferenceStore(path).GetInt("highScore"), 99);
}

TEST_F(PreferenceStoreTest, ValuesThatCannotBeStoredThrowAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> set;
  };
  // One byte over the limit. It outlives the lambdas below, which capture it by reference.
  const std::string longKey(PreferenceStore::kMaxKeyBytes + 1, 'k');
  const Case cases[] = {
      {"long key, int", [&](PreferenceStore& s) { s.SetInt(longKey, 1); }},
      {"long key, float", [&](PreferenceStore& s) { s.SetFloat(longKey, 1); }},
      {"long key, string", [&](PreferenceStore& s) { s.SetString(longKey, "x"); }},
      {"long string",
       [](PreferenceStore& s) {
         s.SetString("key", std::string(PreferenceStore::kMaxStringBytes + 1, 'v'));
       }},
      {"NaN", [](PreferenceStore& s) { s.SetFloat("key", std::nanf("")); }},
  };
  PreferenceStore store(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.set(store), PreferenceError);
    EXPECT_FALSE(store.HasKey("key"));
    EXPECT_FALSE(store.HasKey(longKey));
    // Nothing may be left half done by the throw: the value is not in memory and no change waits
    // for the next commit.
    EXPECT_FALSE(store.HasPendingChanges());
  }
}

TEST(PreferenceStoreInMemoryTest, AnEmptyPathKeepsValuesInMemoryOnly) {
  PreferenceStore store("");
  EXPECT_FALSE(store.persistent());
  store.SetString("name", "Ada");
  // Changes are tracked without a file as well, and Commit clears them and reports success.
  EXPECT_TRUE(store.HasPendingChanges());
  EXPECT_TRUE(store.Commit());
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_EQ(store.GetString("name"), "Ada");
}

TEST_F(PreferenceStoreTest, AnUnopenablePathIsNotTreatedAsDamage) {
  LogCapture log;
  PreferenceStore store(dir.path());  // a folder, not a file
  EXPECT_FALSE(store.persistent());
  // A path that cannot be opened says nothing about its content, so it must not be set aside as
  // damaged; the folder has to be still in place afterwards.
  EXPECT_FALSE(store.recoveredFromDamage());
  EXPECT_TRUE(fs::is_directory(dir.path()));
  EXPECT_TRUE(log.Contains("cannot open preferences file " + dir.path()));
  store.SetInt("highScore", 5);
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(store.GetInt("highScore"), 5);
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsANewStore) {
  // SQLite takes a file of zero bytes for an empty database, so this is a first start and nothing
  // is moved.
  WriteBytes(path, "");
  PreferenceStore store(path);
  EXPECT_FALSE(store.recoveredFromDamage());
  EXPECT_TRUE(store.persistent());
}

TEST_F(PreferenceStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::string& p) {
         WriteBytes(p, GarbageBytes(4096));
         WriteBytes(p + "-wal", GarbageBytes(100));
       }},
      {"foreign table", [](const std::string& p) { ExecOnFile(p, "CREATE TABLE scores (x)"); }},
      {"wrong columns", [](const std::string& p) { ExecOnFile(p, "CREATE TABLE prefs (a, b)"); }},
      {"value of another kind",
       [](const std::string& p) {
         ExecOnFile(p,
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value);"
                    "INSERT INTO prefs VALUES ('highScore', 0, 'text')");
       }},
      {"unknown kind",
       [](const std::string& p) {
         ExecOnFile(p,
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value);"
                    "INSERT INTO prefs VALUES ('highScore', 9, 1)");
       }},
      {"overwritten pages",
       [](const std::string& p) {
         {
           PreferenceStore store(p);
           // 200 values of 100 bytes are 20,000 bytes, which is more than the three pages of 4096
           // bytes asked for below.
           for (int i = 0; i < 200; ++i) {
             store.SetString("key" + std::to_string(i), std::string(100, 'v'));
           }
           ASSERT_TRUE(store.Commit());
         }
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites the second 4096 bytes and keeps the length. The header at the start of the
         // file stays valid, so the damage lies past the point where a glance at the header would
         // find it.
         bytes.replace(4096, 4096, GarbageBytes(4096));
         WriteBytes(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDirectory caseDir;
    std::string file = caseDir.File("prefs.sqlite");
    c.damage(file);
    // Read before the store opens, because opening moves the files. Where there is no -wal file
    // this is an empty string, and so is the one read beside the moved file.
    std::string damaged = ReadBytes(file);
    std::string damagedWal = ReadBytes(file + "-wal");

    LogCapture log;
    {
      PreferenceStore store(file);
      EXPECT_TRUE(store.recoveredFromDamage());
      EXPECT_TRUE(store.persistent());
      EXPECT_FALSE(store.HasKey("highScore"));
      EXPECT_FALSE(store.HasKey("key0"));
      store.SetInt("highScore", 7);
      ASSERT_TRUE(store.Commit());
    }
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(caseDir.path())) {
      std::string name = entry.path().filename().string();
      // The suffix is eight digits, T, six digits and Z. regex_match has to cover the whole name,
      // so the -wal and -shm companions are not counted.
      if (std::regex_match(name, std::regex(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z)"))) {
        aside.push_back(entry.path().string());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    // Compared as booleans: the bytes would flood the output.
    EXPECT_TRUE(ReadBytes(aside[0]) == damaged);
    EXPECT_TRUE(ReadBytes(aside[0] + "-wal") == damagedWal);
    bool namesBoth = false;
    // A single line has to name both files. The space after file matters: the moved file's path
    // begins with the same text, so without the space that path alone would satisfy both searches.
    for (const std::string& line : log.lines()) {
      namesBoth = namesBoth || (line.find("damaged") != std::string::npos &&
                                line.find(file + " ") != std::string::npos &&
                                line.find(aside[0]) != std::string::npos);
    }
    EXPECT_TRUE(namesBoth);

    PreferenceStore reopened(file);
    EXPECT_FALSE(reopened.recoveredFromDamage());
    EXPECT_EQ(reopened.GetInt("highScore"), 7);
  }
}

TEST_F(PreferenceStoreTest, CommittedValuesSurviveTheProcessBeingKilled) {
  // The store is opened in the child only, since an SQLite connection must not be carried across a
  // fork.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    PreferenceStore store(path);
    store.SetInt("highScore", 100);
    store.SetString("name", "Ada");
    bool committed = store.Commit();
    store.SetInt("highScore", 4200);
    store.SetFloat("volume", 0.75f);
    committed = committed && store.Commit();
    // Never committed, so after the kill neither this key nor the 1 written over 4200 may be
    // found.
    store.SetInt("uncommitted", 1);
    store.SetInt("highScore", 1);
    // _exit leaves at once, so the child neither runs the remaining tests nor closes the store.
    // The parent sees a normal exit instead of a signal and reports the code.
    if (!committed) _exit(1);
    // SIGKILL cannot be caught, so no destructor runs and the log is not moved into the main file.
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The commits are still only in the log: the child never closed the file.
  EXPECT_TRUE(fs::exists(path + "-wal"));

  // Opening replays the log that the child left behind, which must not be taken for damage.
  PreferenceStore store(path);
  EXPECT_FALSE(store.recoveredFromDamage());
  EXPECT_EQ(store.GetInt("highScore"), 4200);
  EXPECT_EQ(store.GetString("name"), "Ada");
  EXPECT_EQ(store.GetFloat("volume"), 0.75f);
  EXPECT_FALSE(store.HasKey("uncommitted"));
}

// On a nearly full disk the write-ahead log takes the last space; the store moves it into the
// file and commits again instead of failing every frame.
TEST(PreferenceFullDiskTest, ACommitTheLogHasNoRoomForCheckpointsAndSucceeds) {
  testing::TempDirectory dir;
  const std::string path = dir.File("prefs.sqlite");
  PreferenceStore store(path);
  // Commits once while there is still room, so the table and the log exist before space runs
  // short.
  store.SetString("name", std::string(3000, 'a'));
  ASSERT_TRUE(store.Commit());
  LogCapture log;
  {
    testing::FullDisk full(48 * 1024);
    // Forty commits of a 3000-byte value write at least 120,000 bytes to the log, more than the 48
    // * 1024 = 49,152 allowed here, so the log has to be emptied on the way.
    for (int i = 0; i < 40; ++i) {
      // The letter runs from b to u and differs from the one before, so each commit has a large
      // value to write.
      store.SetString("name", std::string(3000, static_cast<char>('b' + i % 20)));
      store.SetInt("currentMoney", i);
      ASSERT_TRUE(store.Commit()) << "commit " << i;
    }
  }
  EXPECT_FALSE(log.Contains("cannot save preferences"));
  PreferenceStore reopened(path);
  // 39 is the value of the last round, so the final commit made under pressure can be read by
  // another store.
  EXPECT_EQ(reopened.GetInt("currentMoney"), 39);
}

}  // namespace
}  // namespace engine
