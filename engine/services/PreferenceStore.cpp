/*
 * Keeps preferences in memory and mirrors them to an SQLite file. Opening first checks and loads
 * the file over a read-only connection, moves a damaged one aside while keeping the rows whose
 * checksums pass, then connects for writing. Getters read memory only; setters change memory at
 * once and queue the change in pending_, which Commit writes as one transaction. Keys listed in
 * options_.keptTwice also go to a second file, from which values lost to damage are restored.
 * Without a database the store goes on in memory for the session.
 */
#include "engine/services/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/CheckedCopies.h"
#include "engine/core/Crc32.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/services/DataPaths.h"

namespace engine {
namespace {

// Stored in the `kind` column; part of the saved file format.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

using Rows = std::vector<std::vector<std::string>>;

// SQLite puts the primary code in the low byte of an extended one: SQLITE_CORRUPT_INDEX is 779,
// and 779 & 0xff gives 11, SQLITE_CORRUPT.
bool IsDamage(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Reading a file that is there: every error but the machine's own trouble (a lock held
// elsewhere, memory, a disk or permission fault) means the file is not a usable database.
bool IsUnusableFile(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
      // Trouble of this sort may pass, so the file is left in place instead of being moved aside
      // as damaged.
      return false;
    default:
      return true;
  }
}

std::string ReadBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A write the disk had no room for (full, or over the file size the system allows).
bool IsOutOfSpace(int code) {
  // SQLITE_IOERR_WRITE is an extended code and is compared whole; its low byte alone would match
  // every I/O error.
  return (code & 0xff) == SQLITE_FULL || code == SQLITE_IOERR_WRITE;
}

// Keys in messages are cut short: a rejected key may be huge.
std::string Quoted(const std::string& key) {
  // Counted in bytes: a key of 41 is shown as its first 40 and three dots.
  constexpr std::size_t kShown = 40;
  return "'" + (key.size() <= kShown ? key : key.substr(0, kShown) + "...") + "'";
}

// Runs `sql` and collects its rows as text. Returns the SQLite result code; the connection keeps
// the error message.
int QueryText(sqlite3* db, const char* sql, Rows& rows) {
  rows.clear();
  sqlite3_stmt* statement = nullptr;
  // A failed prepare skips the loop, and finalizing the null statement it leaves does nothing.
  // After a failed step, rows may hold part of the answer, so the result code has to be looked at
  // first.
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (rc == SQLITE_OK) {
    int step = sqlite3_step(statement);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      rc = step;
      break;
    }
    std::vector<std::string>& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const unsigned char* text = sqlite3_column_text(statement, column);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(statement);
  return rc;
}

// CRC-32 of a stored row, kept next to it: damage that SQLite's own page checks miss, such as
// one changed byte inside a key, shows as a row whose checksum differs.
sqlite3_int64 RowChecksum(const std::string& key,
                          const std::variant<int, float, std::string>& value) {
  std::uint32_t crc = Crc32(0, key.data(), key.size());
  // The kind byte goes between key and value, so int 0 and float 0.0, both four zero bytes, get
  // different checksums. It is the variant's index, so reordering the alternatives would
  // invalidate saved rows.
  unsigned char kind = static_cast<unsigned char>(value.index());
  crc = Crc32(crc, &kind, 1);
  if (const int* integer = std::get_if<int>(&value)) {
    std::uint32_t bits = static_cast<std::uint32_t>(*integer);
    // The shifts fix the byte order on any machine: 258 is fed as 2, 1, 0, 0.
    unsigned char le[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                           static_cast<unsigned char>(bits >> 16),
                           static_cast<unsigned char>(bits >> 24)};
    crc = Crc32(crc, le, 4);
  } else if (const float* real = std::get_if<float>(&value)) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(*real);
    unsigned char le[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                           static_cast<unsigned char>(bits >> 16),
                           static_cast<unsigned char>(bits >> 24)};
    crc = Crc32(crc, le, 4);
  } else {
    const std::string& text = std::get<std::string>(value);
    crc = Crc32(crc, text.data(), text.size());
  }
  return static_cast<sqlite3_int64>(crc);
}

// SQLite reads a name that starts with "file:" as a URI; the game's paths are always paths.
std::string SqliteFileName(const std::string& path) {
  return path.starts_with("file:") ? "./" + path : path;
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
  // Floats compare by bits so that storing -0.0 over 0.0 is still a change.
  if (std::holds_alternative<float>(a) && std::holds_alternative<float>(b)) {
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
           std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Runs before a setter touches any state, so a refused key leaves memory and the queue as they
// were. A key of exactly the limit passes.
void CheckKey(const std::string& key) {
  if (key.size() > PreferenceStore::kMaxKeyBytes) {
    throw PreferenceError("preference key " + Quoted(key) + " is " + std::to_string(key.size()) +
                          " bytes long; at most " + std::to_string(PreferenceStore::kMaxKeyBytes) +
                          " can be stored");
  }
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path)
    : PreferenceStore(std::move(path), PreferenceStoreOptions{}) {}

PreferenceStore::PreferenceStore(std::string path, PreferenceStoreOptions options)
    : path_(std::move(path)), options_(options) {
  Open();
}

// Closes without committing: changes still in pending_ are dropped, so the owner has to call
// Commit first.
PreferenceStore::~PreferenceStore() {
  CloseDatabase();
}

// The order matters: RestoreKeptValues looks at the loaded values, db_ and recoveredFromDamage_,
// which OpenFile sets.
void PreferenceStore::Open() {
  OpenFile();
  RestoreKeptValues();
}

// Takes the result of OpenDatabase through a chain of cases. The two damage cases open again after
// moving the file and replace the result, so the read-only and failure cases must come after them.
// When it ends without a usable connection, db_ is null and Commit writes nothing.
void PreferenceStore::OpenFile() {
  if (path_.empty()) return;
  if (!options_.saves) {
    OpenForReadingOnly();
    return;
  }
  std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  std::error_code error;
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (error) {
    Log::Error("cannot create the folder " + parent.string() + " for preferences (" +
               error.message() + "); progress will not be saved this session");
    return;
  }

  std::error_code status;
  if (std::filesystem::exists(path_, status) && !std::filesystem::is_regular_file(path_, status)) {
    // A FIFO or a device would block or feed the game garbage.
    Log::Error("cannot open preferences file " + path_ +
               " (not a regular file); progress will not be saved this session");
    return;
  }

  std::string problem;
  OpenResult result = OpenDatabase(problem);
  if (result == OpenResult::PartlyDamaged) {
    // OpenDatabase clears values_ when it starts, so the salvaged values are held here until the
    // new file is open.
    std::unordered_map<std::string, Value> recovered = std::move(values_);
    CloseDatabase();
    std::string aside = MoveDamagedFileAside();
    if (aside.empty()) {
      values_ = std::move(recovered);
      return;
    }
    recoveredFromDamage_ = true;
    Log::Error("preferences file " + path_ + " is damaged (" + problem + "); moved it aside to " +
               aside + " and kept the " + std::to_string(recovered.size()) +
               " values that passed their checks");
    result = OpenDatabase(problem);
    // Store also queues each value, so the first commit writes them to the new file.
    for (auto& [key, value] : recovered) Store(key, std::move(value));
  }
  if (result == OpenResult::Damaged) {
    CloseDatabase();
    std::string aside = MoveDamagedFileAside();
    if (aside.empty()) return;
    recoveredFromDamage_ = true;
    Log::Error("preferences file " + path_ + " is damaged (" + problem + "); moved it aside to " +
               aside + " and starting with empty preferences");
    result = OpenDatabase(problem);
  }
  // The values are in memory by now; with the connection closed, later changes stay there too.
  if (result == OpenResult::ReadOnly) {
    CloseDatabase();
    Log::Error("preferences file " + path_ + " was loaded, but " + problem +
               ": progress cannot be saved this session");
    return;
  }
  if (result != OpenResult::Ok) {
    // Values read before a failed reopen stay: the player keeps the progress, unsaved.
    CloseDatabase();
    Log::Error("cannot open preferences file " + path_ + " (" + problem +
               "); progress will not be saved this session");
  }
}

// Never moves, repairs or creates the preferences file. db_ is null afterwards, which also keeps
// RestoreKeptValues from writing.
void PreferenceStore::OpenForReadingOnly() {
  std::error_code missing;
  if (!std::filesystem::is_regular_file(path_, missing)) return;
  // The owner may be writing: a read-only connection sees its last commit whole.
  std::string problem;
  OpenResult result = ReadExistingFile(problem);
  // After partial damage the rows that passed their checks stay; these two results leave nothing.
  if (result == OpenResult::Damaged || result == OpenResult::Failed) values_.clear();
  if (result != OpenResult::Ok) {
    Log::Error("preferences file " + path_ + " could not be read whole (" + problem +
               "); it is left as it is");
  }
  uncheckedKeys_.clear();
}

// Works in two passes: a file that is there is checked and loaded first, and only one that came
// out whole is opened for writing and given its log mode and table. A result other than Ok can
// leave db_ open, so the caller closes it.
PreferenceStore::OpenResult PreferenceStore::OpenDatabase(std::string& problem) {
  values_.clear();
  uncheckedKeys_.clear();
  std::error_code missing;
  std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (parent.empty()) parent = ".";
  // SQLite creates its log files beside the database, so the folder must be writable as well as
  // the file.
  const bool folderWritable = access(parent.c_str(), W_OK) == 0;
  if (std::filesystem::exists(path_, missing)) {
    OpenResult check = folderWritable ? ReadExistingFile(problem) : ReadCopyOfFile(problem);
    if (check != OpenResult::Ok) return check;
  }
  // A file not there yet counts as writable, since the open below creates it.
  const bool fileWritable =
      !std::filesystem::exists(path_, missing) || access(path_.c_str(), R_OK | W_OK) == 0;
  if (!folderWritable || !fileWritable) {
    problem = "the file or its folder is read-only";
    return OpenResult::ReadOnly;
  }
  if (sqlite3_open_v2(SqliteFileName(path_).c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    return SqliteFailure("open", problem);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  Rows rows;
  if (QueryText(db_, "PRAGMA journal_mode=WAL", rows) != SQLITE_OK) {
    return SqliteFailure("journal mode", problem);
  }
  if (rows.empty() || rows[0].empty() || rows[0][0] != "wal") {
    Log::Warning("preferences file " + path_ +
                 " cannot use a write-ahead log; commits are slower but still atomic");
  }
  // With a write-ahead log, NORMAL can lose the latest commits in a power cut but does not corrupt
  // the file. The value column has no declared type, so SQLite keeps numbers and text as they were
  // bound and LoadValues can match them to their kind. The last query leaves one row per column
  // for the count below.
  if (QueryText(db_, "PRAGMA synchronous=NORMAL", rows) != SQLITE_OK ||
      QueryText(db_,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                "kind INTEGER NOT NULL, value, checksum INTEGER) WITHOUT ROWID",
                rows) != SQLITE_OK ||
      QueryText(db_, "PRAGMA table_info(prefs)", rows) != SQLITE_OK) {
    return SqliteFailure("setup", problem);
  }
  // A file from before the checksums gets the column; its rows gain checksums below.
  if (rows.size() == 3 &&
      QueryText(db_, "ALTER TABLE prefs ADD COLUMN checksum INTEGER", rows) != SQLITE_OK) {
    return SqliteFailure("setup", problem);
  }
  // The insert statement names the checksum column, so it can be prepared only once that column
  // exists.
  if (!PrepareStatements()) return SqliteFailure("prepare", problem);
  // Store would skip these values as unchanged, so they are queued directly; the next commit
  // writes each row again with its checksum.
  for (const std::string& key : uncheckedKeys_) {
    pendingIndex_.emplace(key, pending_.size());
    pending_.push_back(Change{Change::Type::Set, key, values_.at(key)});
  }
  uncheckedKeys_.clear();
  return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::ReadCopyOfFile(std::string& problem) {
  // SQLite cannot open a log-mode file in a folder it may not write to (it needs the shared
  // memory file next to it), so the file and its log are read from a private copy.
  namespace fs = std::filesystem;
  // mkdtemp replaces the X letters in place, so the string then names the new folder.
  std::string pattern = (fs::temp_directory_path() / "taxi-prefs-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    problem = "cannot make a folder to read a copy of the file";
    return OpenResult::Failed;
  }
  fs::path folder = pattern;
  std::string original = path_;
  std::error_code error;
  fs::copy_file(path_, folder / "prefs.sqlite", error);
  // The log can hold commits not yet moved into the file, and SQLite finds it by the database name
  // plus "-wal", so the copy keeps that pairing.
  if (!error && fs::exists(path_ + "-wal")) {
    fs::copy_file(path_ + "-wal", folder / "prefs.sqlite-wal", error);
  }
  OpenResult result = OpenResult::Failed;
  if (error) {
    problem = "cannot read the file: " + error.message();
  } else {
    // ReadExistingFile opens whatever path_ names, so path_ points at the copy for that call and
    // is then set back for later messages and moves.
    path_ = (folder / "prefs.sqlite").string();
    result = ReadExistingFile(problem);
    path_ = original;
  }
  fs::remove_all(folder, error);
  return result;
}

PreferenceStore::OpenResult PreferenceStore::ReadExistingFile(std::string& problem) {
  // A read-only connection checks and reads the file: it never checkpoints or deletes the log,
  // so a file found damaged is moved aside exactly as it was found.
  if (sqlite3_open_v2(SqliteFileName(path_).c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    // The message is taken before closing, because it comes from the handle that a failed open
    // usually still leaves.
    OpenResult result = SqliteFailure("open", problem);
    CloseDatabase();
    return result;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  // Each check runs only when the one before gave Ok: the schema has to be right before LoadValues
  // names its columns. A sound file without the table is Ok and has no values.
  OpenResult result = CheckIntegrity(problem);
  bool hasTable = false;
  bool hasChecksums = false;
  if (result == OpenResult::Ok) result = CheckSchema(problem, hasTable, hasChecksums);
  if (result == OpenResult::Ok && hasTable) result = LoadValues(problem, hasChecksums);
  if (result == OpenResult::Damaged) result = RecoverCheckedRows(problem);
  // SqliteFailure calls only two codes damage; this widens it to every code that is not the
  // machine's own trouble. It reads the connection's last error, so it must come before
  // CloseDatabase.
  if (result == OpenResult::Failed && IsUnusableFile(sqlite3_extended_errcode(db_))) {
    result = OpenResult::Damaged;
  }
  CloseDatabase();
  return result;
}

PreferenceStore::OpenResult PreferenceStore::RecoverCheckedRows(std::string& problem) {
  // Damage to SQLite's own bookkeeping (free pages, page counts, the header's spare fields) can
  // leave every row readable; a row whose checksum passes is the player's value as saved.
  std::string readProblem;
  bool hasTable = false;
  bool hasChecksums = false;
  OpenResult rows = CheckSchema(readProblem, hasTable, hasChecksums);
  // Without a checksum column nothing proves a row, so none is read and the file yields no values.
  if (rows == OpenResult::Ok && hasTable && hasChecksums)
    rows = LoadValues(readProblem, true, true);
  if (rows != OpenResult::Ok && rows != OpenResult::PartlyDamaged) {
    values_.clear();
    uncheckedKeys_.clear();
    return OpenResult::Damaged;
  }
  // Only checked rows are trusted from a damaged file.
  for (const std::string& key : uncheckedKeys_) values_.erase(key);
  uncheckedKeys_.clear();
  if (rows == OpenResult::PartlyDamaged) problem += "; " + readProblem;
  // Even when every row passed, the result is not Ok: the file itself is damaged and has to be
  // replaced.
  return OpenResult::PartlyDamaged;
}

PreferenceStore::OpenResult PreferenceStore::CheckIntegrity(std::string& problem) {
  Rows rows;
  // quick_check gives the single row "ok" for a sound file, otherwise rows describing the
  // problems; the first becomes the message.
  if (QueryText(db_, "PRAGMA quick_check", rows) != SQLITE_OK) {
    return SqliteFailure("integrity check", problem);
  }
  if (rows.size() != 1 || rows[0].empty() || rows[0][0] != "ok") {
    problem = "integrity check failed: " + (rows.empty() || rows[0].empty() ? "" : rows[0][0]);
    return OpenResult::Damaged;
  }
  return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::CheckSchema(std::string& problem, bool& hasTable,
                                                         bool& hasChecksums) {
  Rows rows;
  // Names starting with sqlite_ belong to SQLite itself. Anything else beside the prefs table,
  // such as an index, a view or a trigger, is treated as damage.
  if (QueryText(db_, "SELECT type, name FROM sqlite_schema WHERE substr(name, 1, 7) <> 'sqlite_'",
                rows) != SQLITE_OK) {
    return SqliteFailure("schema", problem);
  }
  hasTable = false;
  for (const auto& row : rows) {
    if (row[0] == "table" && row[1] == "prefs") {
      hasTable = true;
    } else {
      problem = "unexpected " + row[0] + " '" + row[1] + "'";
      return OpenResult::Damaged;
    }
  }
  // An empty database passes; OpenDatabase then creates the table.
  if (!hasTable) return OpenResult::Ok;

  if (QueryText(db_, "PRAGMA table_info(prefs)", rows) != SQLITE_OK) {
    return SqliteFailure("schema", problem);
  }
  // Columns of table_info: cid, name, type, notnull, dflt_value, pk.
  auto column = [&](std::size_t index, const char* name, const char* type) {
    return rows[index][1] == name && sqlite3_stricmp(rows[index][2].c_str(), type) == 0;
  };
  hasChecksums = rows.size() == 4;
  // The count is tested first, so the column checks never index past the rows. A pk of 1 makes key
  // the primary key, which INSERT OR REPLACE needs in order to overwrite a row.
  if ((rows.size() != 3 && !hasChecksums) || !column(0, "key", "TEXT") || rows[0][5] != "1" ||
      !column(1, "kind", "INTEGER") || !column(2, "value", "") ||
      (hasChecksums && !column(3, "checksum", "INTEGER"))) {
    problem = "table prefs has the wrong columns";
    return OpenResult::Damaged;
  }
  return OpenResult::Ok;
}

// Checks that each row's stored type fits its kind, then compares its checksum. Without salvage a
// row of the wrong shape condemns the whole file; with it the row is noted and skipped. A failed
// checksum drops only its own row in both modes. values_ must be empty on entry, since the count
// at the end is taken from its size.
PreferenceStore::OpenResult PreferenceStore::LoadValues(std::string& problem, bool hasChecksums,
                                                        bool salvage) {
  sqlite3_stmt* select = nullptr;
  // Selecting NULL gives both layouts four columns, so the loop sees each row of a three-column
  // table as unchecked.
  const char* sql = hasChecksums ? "SELECT key, kind, value, checksum FROM prefs"
                                 : "SELECT key, kind, value, NULL FROM prefs";
  std::vector<std::string> failedChecks;
  std::vector<std::string> unchecked;
  if (sqlite3_prepare_v2(db_, sql, -1, &select, nullptr) != SQLITE_OK) {
    return SqliteFailure("read", problem);
  }
  OpenResult result = OpenResult::Ok;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT ||
        sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
      if (salvage) {
        failedChecks.push_back("(a row without a key)");
        continue;
      }
      problem = "a row has no text key or no kind";
      result = OpenResult::Damaged;
      break;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    sqlite3_int64 kind = sqlite3_column_int64(select, 1);
    int type = sqlite3_column_type(select, 2);
    sqlite3_int64 integer = sqlite3_column_int64(select, 2);
    // SQLite integers have 64 bits: 2147483648 stored as an Int fits no case here and counts as
    // damage instead of wrapping.
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER &&
        integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max()) {
      values_[key] = static_cast<int>(integer);
    } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_FLOAT) {
      values_[key] = static_cast<float>(sqlite3_column_double(select, 2));
    } else if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
      values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
    } else if (salvage) {
      failedChecks.push_back(key);
      continue;
    } else {
      problem = "key " + Quoted(key) + " holds a value that does not match its kind";
      result = OpenResult::Damaged;
      break;
    }
    // Whether a missing checksum is acceptable depends on the other rows, so that is decided after
    // the loop.
    if (sqlite3_column_type(select, 3) == SQLITE_NULL) {
      unchecked.push_back(key);
    } else if (sqlite3_column_type(select, 3) != SQLITE_INTEGER ||
               sqlite3_column_int64(select, 3) != RowChecksum(key, values_[key])) {
      // The value went into the map before its check, because the checksum is computed from the
      // value as loaded.
      values_.erase(key);
      failedChecks.push_back(key);
    }
  }
  if (result == OpenResult::Ok && rc != SQLITE_DONE) {
    // Salvaging, the rows read before a damaged page are kept; each passed its checksum.
    if (salvage) {
      failedChecks.push_back("(the rows after a damaged page)");
    } else {
      result = SqliteFailure("read", problem);
    }
  }
  sqlite3_finalize(select);
  if (result != OpenResult::Ok) {
    values_.clear();
    return result;
  }
  // Rows without a checksum are from a file written before checksums; once any row has one,
  // every row should, and one without is damage too.
  const std::size_t checked = values_.size() - unchecked.size() + failedChecks.size();
  // Say ten rows, three without a checksum and one that failed: values_ holds 9, checked is 9 - 3
  // + 1 = 7, and the three are dropped as well. Five rows, none with a checksum, give 5 - 5 + 0 =
  // 0 and are all kept.
  if (!unchecked.empty() && checked > 0) {
    for (const std::string& key : unchecked) {
      values_.erase(key);
      failedChecks.push_back(key);
    }
    unchecked.clear();
  }
  uncheckedKeys_ = std::move(unchecked);
  if (failedChecks.empty()) return OpenResult::Ok;
  problem = std::to_string(failedChecks.size()) +
            (failedChecks.size() == 1 ? " value" : " values") + " failed the checksum, the first " +
            Quoted(failedChecks.front());
  return OpenResult::PartlyDamaged;
}

// BEGIN IMMEDIATE takes the write lock at the start, so a busy file fails the transaction before
// any row is written. The chain stops at the first failure, and CloseDatabase frees the statements
// already made.
bool PreferenceStore::PrepareStatements() {
  auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
           SQLITE_OK;
  };
  return prepare("BEGIN IMMEDIATE", &begin_) && prepare("COMMIT", &commit_) &&
         prepare("ROLLBACK", &rollback_) &&
         prepare(
             "INSERT OR REPLACE INTO prefs (key, kind, value, checksum) VALUES (?1, ?2, ?3, ?4)",
             &upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", &delete_) &&
         prepare("DELETE FROM prefs", &deleteAll_);
}

// Can run in any state, even twice, as SQLite ignores null statements and a null connection.
// Statements go first, because sqlite3_close refuses while one is left.
void PreferenceStore::CloseDatabase() {
  for (sqlite3_stmt** statement :
       {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

// Must follow the failing call directly, before another one on db_ replaces the message and the
// code. An open leaves db_ null only when memory ran out.
PreferenceStore::OpenResult PreferenceStore::SqliteFailure(const std::string& what,
                                                           std::string& problem) {
  if (db_ == nullptr) {
    problem = what + ": out of memory";
    return OpenResult::Failed;
  }
  problem = what + ": " + sqlite3_errmsg(db_);
  return IsDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
}

// Runs with the database closed. Returns the new name, or an empty string when a rename failed, in
// which case OpenFile makes no new file.
std::string PreferenceStore::MoveDamagedFileAside() {
  namespace fs = std::filesystem;
  const std::string aside = DamagedCopyName(path_);
  std::error_code error;

  fs::rename(path_, aside, error);
  // The side files keep their suffixes so that the copy opens with its log.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (error) break;
    // A log left under the old name could be taken up by the new database made there.
    std::string side = path_ + suffix;
    if (fs::exists(side, error)) fs::rename(side, aside + suffix, error);
  }
  if (error) {
    Log::Error("preferences file " + path_ + " is damaged and cannot be moved aside to " + aside +
               " (" + error.message() + "); progress will not be saved this session");
    return "";
  }
  return aside;
}

// Copies instead of renaming, because db_ is still connected to the file. Without a connection
// there is only the flag and the log line.
void PreferenceStore::KeepDamagedCopy(const std::string& problem) {
  namespace fs = std::filesystem;
  recoveredFromDamage_ = true;
  if (db_ == nullptr) {
    Log::Error("preferences " + (path_.empty() ? std::string("in memory") : path_) +
               " are damaged (" + problem + ")");
    return;
  }
  const std::string aside = DamagedCopyName(path_);
  std::error_code error;
  fs::copy_file(path_, aside, error);
  if (!error && fs::exists(path_ + "-wal", error)) {
    fs::copy_file(path_ + "-wal", aside + "-wal", error);
  }
  if (error) {
    Log::Error("preferences file " + path_ + " is damaged (" + problem +
               ") and cannot be copied aside to " + aside + " (" + error.message() + ")");
    return;
  }
  Log::Error("preferences file " + path_ + " is damaged (" + problem + "); kept a copy at " +
             aside);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.contains(key);
}

// Types are not converted: a key stored as the string "5" or the float 5.0 gives def here. The
// other getters work the same way, and all see changes not yet committed.
int PreferenceStore::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return def;
  return std::get<int>(it->second);
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) return def;
  return std::get<float>(it->second);
}

std::string PreferenceStore::GetString(const std::string& key, std::string def) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return def;
  return std::get<std::string>(it->second);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  CheckKey(key);
  Store(key, value);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  CheckKey(key);
  // SQLite stores NaN as NULL, which would not match the Float kind when the file is read.
  // Infinity is accepted.
  if (std::isnan(value)) throw PreferenceError("preference " + Quoted(key) + " cannot store NaN");
  Store(key, value);
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
  CheckKey(key);
  if (value.size() > kMaxStringBytes) {
    throw PreferenceError("preference " + Quoted(key) + " value is " +
                          std::to_string(value.size()) + " bytes long; at most " +
                          std::to_string(kMaxStringBytes) + " can be stored");
  }
  Store(key, std::move(value));
}

// pendingIndex_ holds each key's place in pending_, so a key has at most one queued change:
// setting a to 1 and then to 2 leaves one change, with 2. Replacing in place keeps the order
// valid, because changes to different keys do not affect each other and a wipe is always first.
void PreferenceStore::Store(const std::string& key, Value value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    // Unchanged values are not written again: the game saves the same progress often.
    if (SameValue(it->second, value)) return;
    it->second = value;
  }
  Change change{Change::Type::Set, key, std::move(value)};
  if (auto index = pendingIndex_.find(key); index != pendingIndex_.end()) {
    pending_[index->second] = std::move(change);
  } else {
    pendingIndex_.emplace(key, pending_.size());
    pending_.push_back(std::move(change));
  }
}

void PreferenceStore::DeleteKey(const std::string& key) {
  // Memory mirrors the file plus the pending changes, so an absent key needs no write.
  if (values_.erase(key) == 0) return;
  // The 0 only fills the value field. The change takes the place of a queued Set, and deleting a
  // row that never reached the file still succeeds.
  Change change{Change::Type::Delete, key, 0};
  if (auto index = pendingIndex_.find(key); index != pendingIndex_.end()) {
    pending_[index->second] = std::move(change);
  } else {
    pendingIndex_.emplace(key, pending_.size());
    pending_.push_back(std::move(change));
  }
}

void PreferenceStore::DeleteAll() {
  // Pending changes alone are reason enough to go on: a key already erased from memory may still
  // be in the file.
  if (values_.empty() && pending_.empty()) return;
  values_.clear();
  // Everything written before is wiped anyway; only the wipe itself remains to be done.
  pending_.clear();
  pendingIndex_.clear();
  // The wipe has no entry in pendingIndex_, so later changes cannot replace it: DeleteAll and then
  // setting a to 3 writes the wipe first, then a.
  pending_.push_back(Change{Change::Type::DeleteAll, "", 0});
}

// Writes everything in pending_ or nothing. On failure the queue stays, so the next call tries the
// same changes again along with newer ones.
bool PreferenceStore::Commit() {
  if (pending_.empty()) return true;
  // The changes are in values_ already; the queue is emptied so that it does not grow all session.
  if (db_ == nullptr) {
    pending_.clear();
    pendingIndex_.clear();
    return true;
  }
  bool ok = WriteTransaction();
  if (!ok && IsOutOfSpace(sqlite3_extended_errcode(db_))) {
    // On a nearly full disk the write-ahead log itself takes the last space: moving its pages
    // into the file and cutting it back often makes room for the commit.
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    // A checkpoint cannot run inside this connection's open transaction, hence the rollback before
    // it. Its own result is not needed, as the second attempt shows whether there is room.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    ok = WriteTransaction();
  }
  if (!ok) {
    // The message is read before the rollback, which would replace it. SQLite may have rolled back
    // by itself; autocommit being off means a transaction is still open.
    std::string error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    // A full disk fails every frame; one line per distinct reason is enough.
    if (error != lastCommitError_) {
      Log::Error("cannot save preferences to " + path_ + " (" + error + "); keeping " +
                 std::to_string(pending_.size()) + " changes for the next commit");
    }
    lastCommitError_ = error;
    return false;
  }
  if (!lastCommitError_.empty()) {
    Log::Info("preferences saved to " + path_ + " again");
    lastCommitError_.clear();
  }
  // The second file is written only after the commit succeeded, so it does not run ahead of the
  // database, and only when a kept key may have changed.
  if (std::any_of(pending_.begin(), pending_.end(), [this](const Change& change) {
        return change.type == Change::Type::DeleteAll || IsKeptTwice(change.key);
      })) {
    SaveKeptValues();
  }
  pending_.clear();
  pendingIndex_.clear();
  return true;
}

// Stops at the first failure and may leave the transaction open, so the caller has to roll back.
// pending_ is not altered, which lets Commit run it twice.
bool PreferenceStore::WriteTransaction() {
  bool ok = Step(begin_);
  for (std::size_t i = 0; ok && i < pending_.size(); ++i) ok = WriteChange(pending_[i]);
  return ok && Step(commit_);
}

bool PreferenceStore::WriteChange(const Change& change) {
  switch (change.type) {
    case Change::Type::Set:
      return WriteRow(change.key, change.value);
    case Change::Type::Delete:
      return DeleteRow(change.key);
    case Change::Type::DeleteAll:
      return Step(deleteAll_);
  }
  return false;
}

// The parameters are 1 key, 2 kind, 3 value, 4 checksum. SQLITE_STATIC makes SQLite use the
// strings without copying, so both must live until Step returns. Each call binds all four, because
// a reset keeps old bindings.
bool PreferenceStore::WriteRow(const std::string& key, const Value& value) {
  bool bound = false;
  if (const int* integer = std::get_if<int>(&value)) {
    bound = sqlite3_bind_int(upsert_, 2, static_cast<int>(Kind::Int)) == SQLITE_OK &&
            sqlite3_bind_int(upsert_, 3, *integer) == SQLITE_OK;
  } else if (const float* real = std::get_if<float>(&value)) {
    // A float widens to double exactly, so the value read back narrows to the same bits and its
    // checksum still matches.
    bound = sqlite3_bind_int(upsert_, 2, static_cast<int>(Kind::Float)) == SQLITE_OK &&
            sqlite3_bind_double(upsert_, 3, *real) == SQLITE_OK;
  } else {
    const std::string& text = std::get<std::string>(value);
    bound = sqlite3_bind_int(upsert_, 2, static_cast<int>(Kind::String)) == SQLITE_OK &&
            sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
                SQLITE_OK;
  }
  return bound && sqlite3_bind_int64(upsert_, 4, RowChecksum(key, value)) == SQLITE_OK &&
         sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
             SQLITE_OK &&
         Step(upsert_);
}

bool PreferenceStore::DeleteRow(const std::string& key) {
  return sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
             SQLITE_OK &&
         Step(delete_);
}

bool PreferenceStore::IsKeptTwice(const std::string& key) const {
  return std::find(options_.keptTwice.begin(), options_.keptTwice.end(), key) !=
         options_.keptTwice.end();
}

std::string PreferenceStore::KeptFilePath() const {
  return path_ + ".kept";
}

// Keys without a value are left out. The JSON object sorts its keys, so their order in keptTwice
// does not change the text that RestoreKeptValues compares.
std::string PreferenceStore::KeptValuesText() const {
  nlohmann::json values = nlohmann::json::object();
  for (const std::string& key : options_.keptTwice) {
    auto it = values_.find(key);
    if (it == values_.end()) continue;
    std::visit([&](const auto& value) { values[key] = value; }, it->second);
  }
  return CheckedCopies::Text({{"values", values}});
}

// A failure is only logged, as the database already holds the values; the next opening that can
// write compares the file and tries again.
void PreferenceStore::SaveKeptValues() {
  const std::string problem = WriteFileAtomically(KeptFilePath(), KeptValuesText());
  if (problem.empty()) return;
  Log::Error("cannot write " + KeptFilePath() + " (" + problem +
             "); the coins have one copy until it works");
}

// Takes the first copy with an object under "values". nullopt means there was none, which differs
// from a copy that holds no keys.
std::optional<nlohmann::json> PreferenceStore::ReadKeptValues(const std::string& text) const {
  for (nlohmann::json& copy : CheckedCopies::Whole(text)) {
    if (copy.contains("values") && copy["values"].is_object()) return std::move(copy["values"]);
  }
  return std::nullopt;
}

void PreferenceStore::RestoreKeptValues() {
  if (options_.keptTwice.empty() || db_ == nullptr) return;
  const std::string keptText = ReadBytesOf(KeptFilePath());
  std::optional<nlohmann::json> kept = ReadKeptValues(keptText);
  // Only damage justifies taking values back: in a sound file a missing key was deleted or never
  // set, and restoring it would undo that. A value still in the database wins.
  if (recoveredFromDamage_ && kept) {
    for (const std::string& key : options_.keptTwice) {
      if (values_.contains(key) || !kept->contains(key)) continue;
      const nlohmann::json& value = (*kept)[key];
      // JSON integers can exceed an int: 3000000000 fails this range, is neither float nor string,
      // and is skipped.
      if (value.is_number_integer() &&
          value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
          value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        Store(key, value.get<int>());
      } else if (value.is_number_float()) {
        Store(key, value.get<float>());
      } else if (value.is_string()) {
        Store(key, value.get<std::string>());
      } else {
        continue;
      }
      Log::Error("preferences: " + Quoted(key) + " was lost with the damage; took it from " +
                 KeptFilePath());
    }
  }
  // Comes after the restore, so the file is written from the final values, either when no copy was
  // readable or when its text differs from what memory gives now.
  if (!kept || KeptValuesText() != keptText) SaveKeptValues();
}

// The reset lets the statement be bound and run again. It leaves the step's error on the
// connection, where Commit reads it.
bool PreferenceStore::Step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

}  // namespace engine
