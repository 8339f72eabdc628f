/*
 * Damages preference files on purpose and checks that the store notices, keeps what still passes
 * its checks and can save again. A test writes a file through a PreferenceStore in an inner scope,
 * so that the store is closed before WriteBytes or Exec alters the file, then opens it again and
 * looks at recoveredFromDamage, the values and the captured log. The LogCapture is made before the
 * store it watches, because damage is reported while the file is opened. Several tests open the
 * file once more to see that the repair lasted. The last two cover paths instead: one that looks
 * like a URI, and some that cannot hold a file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <variant>

#include "engine/core/LogCapture.h"
#include "engine/services/PreferenceStore.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no failure reported here.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The temporary stream is destroyed at the end of the statement, which
// flushes and closes it, so a store opened next sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Changes rows through a plain SQLite connection, so a row's stored checksum stays as it was
// unless the SQL sets it. The function returns void because ASSERT_EQ returns from the function it
// stands in; a failure here is recorded but does not stop the calling test.
void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  // The message is allocated by SQLite and has to go back through sqlite3_free, which accepts the
  // null left by a successful call.
  sqlite3_free(error);
  sqlite3_close(db);
}

// The saved progress of a player some rounds in.
const std::map<std::string, int> kProgress = {
    {"isSound", 1},         {"currentCat", 1},    {"currentCarState", 1}, {"currentDirection", 1},
    {"currentMoney", 1020}, {"currentScore", 0},  {"totalCrash", 12},     {"totalDistance", 4711},
    {"totalDelivery", 9},   {"totalTime", 0},     {"totalCarValue", 0},   {"isControl_Show", 1},
    {"highScore", 80},      {"currentControl", 2}};

// Returns the bytes of an undamaged file, so that callers can spoil copies in memory without
// saving the progress anew for each kind of damage.
std::string SavedProgressFile(const testing::TempDirectory& dir) {
  std::string path = dir.File("made.sqlite");
  {
    PreferenceStore store(path);
    for (const auto& [key, value] : kProgress) store.SetInt(key, value);
    store.SetString("speed_TotalUnlocked", "AQEAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_TRUE(store.Commit());
  }
  return ReadBytes(path);  // closed: every page is in the main file
}

// Opening a damaged copy either says so or reads exactly what was saved; no value may change
// without a word.
void ExpectNoSilentChange(const std::string& bytes, const std::string& what) {
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
  WriteBytes(path, bytes);
  LogCapture log;
  PreferenceStore store(path);
  for (const auto& [key, value] : kProgress) {
    // HasKey is asked first to tell a lost key from a changed one. A currentMoney that is present
    // must be 1020; one that is gone is accepted only if the store admits to the damage.
    if (store.HasKey(key)) {
      ASSERT_EQ(store.GetInt(key, -1), value) << what << ": " << key;
    } else {
      ASSERT_TRUE(store.recoveredFromDamage()) << what << ": lost " << key << " silently";
    }
  }
  if (store.recoveredFromDamage()) {
    ASSERT_TRUE(log.Contains("damaged")) << what;
  }
}

TEST(PreferenceDamageTest, NoSingleByteChangeOrLostTailChangesAValueSilently) {
  testing::TempDirectory dir;
  const std::string original = SavedProgressFile(dir);
  // A file larger than this also keeps the subtractions below, of at most 320 bytes, from wrapping
  // around in the unsigned size.
  ASSERT_GT(original.size(), 4096u);
  for (std::size_t lost : {1, 2, 3, 100}) {
    ExpectNoSilentChange(original.substr(0, original.size() - lost),
                         "lost " + std::to_string(lost) + " bytes");
  }
  // Every third byte of the rows at the file's end (the cell content fills a page from its
  // end) and a sample of the rest; a flipped bit and an overwritten byte by turns.
  const std::size_t rows = original.size() - 320;
  // The step depends on the current offset: 499 up to the first offset at or past rows, then 3.
  // With 8192 bytes, rows is 7872, so the offsets run 0, 499, ... 7485, 7984, 7987 and so on.
  for (std::size_t at = 0; at < original.size(); at += at >= rows ? 3 : 499) {
    // Both steps are odd, so offsets alternate between even and odd and the two masks take turns:
    // 0 gets 0x01, 499 gets 0xFF, 998 gets 0x01. Neither XOR can leave a byte as it was.
    const int change = at % 2 == 0 ? 0x01 : 0xFF;
    std::string damaged = original;
    damaged[at] = static_cast<char>(damaged[at] ^ change);
    ExpectNoSilentChange(damaged, "byte " + std::to_string(at) + " ^ " + std::to_string(change));
    // A failed ASSERT in the helper returns only from the helper. Without this check the loop
    // would go on and repeat the failure for many more offsets.
    if (HasFatalFailure()) return;
  }
}

// Damage SQLite reports in its own words: a header it does not understand is set aside once
// (not refused at every start), and damage to its bookkeeping alone keeps every checked row.
TEST(PreferenceDamageTest, DamageInSqlitesOwnPagesIsSetAsideAndTheCheckedRowsKept) {
  testing::TempDirectory dir;
  const std::string original = SavedProgressFile(dir);
  struct Case {
    const char* what;
    std::size_t at;
    char mask;
    // Whether the rows can still be read after the damage. The three offsets are the low bytes of
    // big-endian header fields, so a free-page count of 0, for instance, becomes 4 under the mask
    // 0x04.
    bool rowsKept;
  } cases[] = {{"the schema format number", 47, 0x01, false},
               {"the free-page count", 39, 0x04, true},
               {"the first free page", 35, 0x40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = original;
    damaged[c.at] = static_cast<char>(damaged[c.at] ^ c.mask);
    // Each case has its own file name, so the file one case sets aside cannot be mistaken for
    // another's.
    std::string path = dir.File(std::string("case-") + std::to_string(c.at) + ".sqlite");
    WriteBytes(path, damaged);
    LogCapture log;
    {
      PreferenceStore store(path);
      EXPECT_TRUE(store.recoveredFromDamage());
      EXPECT_TRUE(store.persistent()) << "progress is saved again";
      EXPECT_TRUE(log.Contains("is damaged"));
      EXPECT_EQ(store.HasKey("currentMoney"), c.rowsKept);
      if (c.rowsKept) {
        for (const auto& [key, value] : kProgress) EXPECT_EQ(store.GetInt(key, -1), value) << key;
      }
      // 7 differs from the saved 1020, so the reopened store below proves that this commit reached
      // the new file, whether or not the old rows were kept.
      store.SetInt("currentMoney", 7);
      ASSERT_TRUE(store.Commit());
    }
    LogCapture second;
    PreferenceStore again(path);
    EXPECT_FALSE(again.recoveredFromDamage()) << "set aside once, not at every start";
    EXPECT_EQ(again.GetInt("currentMoney"), 7);
  }
}

TEST(PreferenceDamageTest, AValueThatFailsItsCheckIsDroppedTheRestKeptAndTheFileSetAside) {
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
  {
    PreferenceStore store(path);
    for (const auto& [key, value] : kProgress) store.SetInt(key, value);
    ASSERT_TRUE(store.Commit());
  }
  // A changed byte inside a key: SQLite's checks pass, the row's checksum does not.
  Exec(path, "UPDATE prefs SET key = 'isSounc' WHERE key = 'isSound'");
  LogCapture log;
  {
    PreferenceStore store(path);
    EXPECT_TRUE(store.recoveredFromDamage());
    EXPECT_FALSE(store.HasKey("isSound"));
    // The altered row must not come back under its new name either: the checksum covers the key as
    // well as the value.
    EXPECT_FALSE(store.HasKey("isSounc"));
    EXPECT_EQ(store.GetInt("currentMoney"), 1020);
    EXPECT_EQ(store.GetInt("highScore"), 80);
    ASSERT_TRUE(store.Commit());
  }
  EXPECT_TRUE(log.Contains("failed the checksum")) << "the log says what happened";
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    // The comparison adds 1 or 0. A database set aside may bring its -wal and -shm companions
    // along; leaving them out makes one incident count as one file.
    aside += name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") &&
             !name.ends_with("-shm");
  }
  EXPECT_EQ(aside, 1);
  // The file now in place was written by the recovery, so this open must find nothing wrong.
  PreferenceStore reopened(path);
  EXPECT_FALSE(reopened.recoveredFromDamage());
  EXPECT_EQ(reopened.GetInt("currentMoney"), 1020) << "the recovered values were saved again";
}

TEST(PreferenceDamageTest, AValueKeptTwiceOutlivesDamageToItsRowOrToTheWholeFile) {
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
  PreferenceStoreOptions options;
  // Names the keys that get a second copy outside the main file, in the path with .kept added.
  options.keptTwice = {"currentMoney"};
  {
    // Saved before the second copy existed: opening the file adds it.
    PreferenceStore store(path);
    store.SetInt("currentMoney", 48210);
    store.SetInt("highScore", 80);
    ASSERT_TRUE(store.Commit());
  }
  { PreferenceStore store(path, options); }
  // The open above set no value and called no Commit, so opening with the option is enough to make
  // the copy.
  ASSERT_TRUE(fs::exists(path + ".kept"));
  struct Case {
    const char* what;
    // Run inside the loop, not when the table is built: the second damage is done to the file that
    // the first round repaired and saved.
    std::function<void()> damage;
    bool highScoreKept;
  } cases[] = {
      {"its row", [&] { Exec(path, "UPDATE prefs SET value = 1000 WHERE key = 'currentMoney'"); },
       true},
      {"the file's header",
       [&] {
         std::string bytes = ReadBytes(path);
         bytes[47] = static_cast<char>(bytes[47] ^ 0x01);
         WriteBytes(path, bytes);
       },
       false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    LogCapture log;
    {
      PreferenceStore store(path, options);
      EXPECT_TRUE(store.recoveredFromDamage());
      // In the row case the file holds 1000 and in the header case its rows are lost, so 48210 can
      // only come from the second copy.
      EXPECT_EQ(store.GetInt("currentMoney"), 48210);
      EXPECT_EQ(store.HasKey("highScore"), c.highScoreKept);
      EXPECT_TRUE(log.Contains("'currentMoney' was lost with the damage; took it from"));
      // Restores the score that the header case loses, which has no second copy. After the row
      // case it is still 80 and this changes nothing.
      store.SetInt("highScore", 80);
      ASSERT_TRUE(store.Commit());
    }
    PreferenceStore again(path, options);
    EXPECT_FALSE(again.recoveredFromDamage());
    EXPECT_EQ(again.GetInt("currentMoney"), 48210) << "saved in the file again";
  }
  // A progress file the player removed is a fresh start, not damage: no money comes back.
  fs::remove(path);
  // Only the main file was removed and the .kept copy was left alone, so this shows that the copy
  // by itself does not bring a value back.
  PreferenceStore fresh(path, options);
  EXPECT_FALSE(fresh.HasKey("currentMoney"));
}

TEST(PreferenceDamageTest, StoresFromBeforeTheChecksumsLoadAndGainThem) {
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
  // The older table has no checksum column. The kinds are read back below as 0 for an int, 1 for a
  // float and 2 for a string; 0.5 has an exact float value, so it can be compared with ==.
  Exec(path,
       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
       "WITHOUT ROWID;"
       "INSERT INTO prefs VALUES ('currentMoney', 0, 1020), ('name', 2, 'Ada'),"
       " ('volume', 1, 0.5)");
  {
    PreferenceStore store(path);
    EXPECT_FALSE(store.recoveredFromDamage());
    EXPECT_EQ(store.GetInt("currentMoney"), 1020);
    EXPECT_EQ(store.GetString("name"), "Ada");
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    ASSERT_TRUE(store.Commit());
  }
  // Now checked: a changed value shows.
  Exec(path, "UPDATE prefs SET value = 1000 WHERE key = 'currentMoney'");
  // The UPDATE left the checksum made for 1020 beside the value 1000. Only that row is dropped;
  // the name still matches its own checksum.
  PreferenceStore store(path);
  EXPECT_TRUE(store.recoveredFromDamage());
  EXPECT_FALSE(store.HasKey("currentMoney"));
  EXPECT_EQ(store.GetString("name"), "Ada");
}

// A missing checksum is accepted in a table that has none at all, as in the test above, but not
// beside rows that have one. Otherwise clearing it would let a changed value, here 5, pass as an
// old row.
TEST(PreferenceDamageTest, ARowThatLostItsChecksumAmongCheckedRowsIsDamage) {
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
  {
    PreferenceStore store(path);
    store.SetInt("currentMoney", 1020);
    store.SetInt("highScore", 80);
    ASSERT_TRUE(store.Commit());
  }
  Exec(path, "UPDATE prefs SET checksum = NULL, value = 5 WHERE key = 'highScore'");
  PreferenceStore store(path);
  EXPECT_TRUE(store.recoveredFromDamage());
  EXPECT_FALSE(store.HasKey("highScore"));
  EXPECT_EQ(store.GetInt("currentMoney"), 1020);
}

TEST(PreferenceDamageTest, APathThatStartsWithFileIsAPathNotAUri) {
  testing::TempDirectory dir;
  std::string real = dir.File("real.sqlite");
  {
    PreferenceStore store(real);
    store.SetInt("currentMoney", 1020);
    ASSERT_TRUE(store.Commit());
  }
  fs::path work = fs::path(dir.path()) / "work";
  fs::create_directories(work);
  fs::path previous = fs::current_path();
  // A name that starts with "file:" is relative when taken as a path, so the store has to be
  // opened from inside the temporary folder for its file to land there.
  fs::current_path(work);
  {
    PreferenceStore store("file:" + real);
    EXPECT_FALSE(store.HasKey("currentMoney")) << "opened the real store through a URI";
    // Differs from the 1020 in the real store, so a write that went through to that file would
    // show in the last check.
    store.SetInt("currentMoney", 1000);
    EXPECT_TRUE(store.Commit());
  }
  // The working directory belongs to the whole process; later tests would otherwise run inside
  // this folder.
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_regular_file(work / ("file:" + real)));
  PreferenceStore store(real);
  EXPECT_EQ(store.GetInt("currentMoney"), 1020);
}

TEST(PreferenceDamageTest, PathsThatCannotHoldAStoreAreRefusedAndPlayGoesOn) {
  struct Case {
    const char* name;
    // Prepares the obstacle in the case's own folder and returns the path to open. The lambdas
    // return a string, so they check with EXPECT: the ASSERT macros need a function that returns
    // void.
    std::function<std::string(const testing::TempDirectory&)> make;
    const char* message;
  };
  const Case cases[] = {
      {"a FIFO",
       [](const testing::TempDirectory& dir) {
         std::string path = dir.File("prefs.sqlite");
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       "not a regular file"},
      {"a folder",
       [](const testing::TempDirectory& dir) {
         fs::create_directories(dir.File("prefs.sqlite"));
         return dir.File("prefs.sqlite");
       },
       "not a regular file"},
      {"a parent that is a file",
       [](const testing::TempDirectory& dir) {
         WriteBytes(dir.File("plain"), "x");
         return dir.File("plain/prefs.sqlite");
       },
       "cannot create the folder"},
      {"a name too long",
       [](const testing::TempDirectory& dir) {
         // 300 characters are more than the 255 bytes that common file systems allow for one name,
         // so the folder cannot be made.
         return dir.File(std::string(300, 'n') + "/prefs.sqlite");
       },
       "cannot create the folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDirectory dir;
    std::string path = c.make(dir);
    LogCapture log;
    PreferenceStore store(path);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains(c.message));
    store.SetInt("currentMoney", 1020);
    // With no file behind it the store works from memory: Commit succeeds although nothing is
    // saved, and the value stays readable, so callers need no special case.
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(store.GetInt("currentMoney"), 1020);
  }
}

}  // namespace
}  // namespace engine
