#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// One player's entry on a game's ranking. Field sizes are bounded by the server before storing.
struct ScoreEntry {
  std::string gameId;
  std::string uid;  // the device identifier
  std::string name;
  std::int64_t score = 0;
  int iconId = 1;
  int star = 1;
  std::string country;
  std::string date;  // as the client sent it
};

// Where the scores live. One entry per game and device: a new submission replaces it.
// Implementations are safe to call from the server's worker threads.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  virtual void Save(const ScoreEntry& entry) = 0;
  // The game's entries by descending score; equal scores in the order they were first saved.
  virtual std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) = 0;
  // Removes every entry (tests).
  virtual void Clear() = 0;
};

}  // namespace server
