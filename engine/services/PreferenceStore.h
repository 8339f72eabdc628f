#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/services/PreferenceError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PreferenceStoreOptions {
  int busyTimeoutMs = 50;  // ms a commit waits for another process's write lock before it fails
  // False when another game owns the file: it is read as it is, never written, moved or repaired.
  bool saves = true;
  // Values no damaged byte may take (money): kept a second time in <file>.kept (two checked
  // copies), written after each commit that changed them. When damage to the file takes one of
  // them, the value comes from there.
  std::vector<std::string> keptTwice;
};

// The player's saved progress: ints, floats and strings under text keys, kept in memory and
// written to an SQLite file by Commit (the engine commits once at the end of every frame).
//
// The file runs in WAL mode with synchronous=NORMAL: a commit appends its pages to the
// write-ahead log with write() before it returns, so it survives the process being killed at
// any point after that, and a crash mid-commit leaves the previous state intact (the commit
// record is the last frame written). A power cut may lose the last few commits but never tears
// one. Skipping the fsync per commit is what keeps the end-of-frame commit well under a
// millisecond.
//
// Use from the main thread only.
class PreferenceStore {
 public:
  static constexpr std::size_t kMaxKeyBytes = 1024;
  static constexpr std::size_t kMaxStringBytes = 1024 * 1024;

  // An empty path keeps everything in memory only. Otherwise the file (and its parent folder) is
  // created if missing; a damaged file is moved aside and the store starts empty.
  explicit PreferenceStore(std::string path);
  PreferenceStore(std::string path, PreferenceStoreOptions options);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A key has one kind; reading it as another kind gives the default.
  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, std::string def = "") const;

  // Setters change memory only; they throw PreferenceError for a key over kMaxKeyBytes, a
  // string over kMaxStringBytes or a NaN float (SQLite would store it as NULL).
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every change since the last commit in one transaction. With nothing to write it
  // returns true without touching the file. On failure it logs, rolls back, keeps the changes
  // pending for the next commit and returns false. A store that is not persistent() just drops
  // its pending changes.
  bool Commit();
  bool HasPendingChanges() const { return !pending_.empty(); }

  // For damage only the game can see (progress without its first-start marker): copies the
  // file as it is now to <file>.corrupt-<time>, logs `problem` with both names and sets
  // recoveredFromDamage(). The values in memory stay as they are.
  void KeepDamagedCopy(const std::string& problem);

  const std::string& path() const { return path_; }
  // True when the file at path() was damaged and has been moved aside at open.
  bool recoveredFromDamage() const { return recoveredFromDamage_; }
  // False for an in-memory store and for a file that could not be opened or written at all (a
  // read-only folder: the values were read, but nothing will be saved).
  bool persistent() const { return db_ != nullptr; }

 private:
  using Value = std::variant<int, float, std::string>;
  struct Change {
    enum class Type { Set, Delete, DeleteAll };
    Type type;
    std::string key;
    Value value;
  };
  // PartlyDamaged: the file is sound but some rows failed their checksum; values_ holds the rest.
  enum class OpenResult { Ok, Damaged, PartlyDamaged, ReadOnly, Failed };

  void Open();
  void OpenFile();
  void OpenForReadingOnly();
  OpenResult OpenDatabase(std::string& problem);
  OpenResult ReadExistingFile(std::string& problem);
  OpenResult CheckIntegrity(std::string& problem);
  OpenResult RecoverCheckedRows(std::string& problem);
  OpenResult CheckSchema(std::string& problem, bool& hasTable, bool& hasChecksums);
  // Salvaging a damaged file, rows that cannot be read are dropped instead of failing the file.
  OpenResult LoadValues(std::string& problem, bool hasChecksums, bool salvage = false);
  OpenResult ReadCopyOfFile(std::string& problem);
  bool PrepareStatements();
  void CloseDatabase();
  std::string MoveDamagedFileAside();
  OpenResult SqliteFailure(const std::string& what, std::string& problem);

  void Store(const std::string& key, Value value);
  bool WriteTransaction();
  bool WriteChange(const Change& change);
  bool WriteRow(const std::string& key, const Value& value);
  bool DeleteRow(const std::string& key);
  bool IsKeptTwice(const std::string& key) const;
  std::string KeptFilePath() const;
  std::string KeptValuesText() const;
  void SaveKeptValues();
  std::optional<nlohmann::json> ReadKeptValues(const std::string& text) const;
  void RestoreKeptValues();
  bool Step(sqlite3_stmt* statement);

  std::string path_;
  PreferenceStoreOptions options_;
  bool recoveredFromDamage_ = false;
  std::unordered_map<std::string, Value> values_;
  // Changes in the order they were made; a later change to a key replaces its earlier one in
  // place (changes to different keys commute, so the file ends in the same state).
  std::vector<Change> pending_;
  std::unordered_map<std::string, std::size_t> pendingIndex_;
  std::string lastCommitError_;
  // Rows read from a file written before rows had checksums; rewritten at the first commit.
  std::vector<std::string> uncheckedKeys_;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
