#pragma once

#include <cstdint>
#include <stdexcept>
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
  std::string date;          // as the client sent it
  std::int64_t savedAt = 0;  // s since 1970 by the server's clock, when this score was set
};

// An entry with its place among the entries of one period.
struct RankedEntry {
  ScoreEntry entry;
  std::int64_t rank = 0;   // 1: the best
  std::int64_t order = 0;  // first-saved order, which breaks ties between equal scores
};

// The store cannot be reached for now (a database restart); worth asking again shortly.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the scores live. One entry per game and device, and it only ever improves: a submission
// with a score no higher than the stored one changes nothing. Implementations are safe to call
// from the server's worker threads; a Save that returns has been made durable.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  virtual void Save(const ScoreEntry& entry) = 0;
  // The game's entries by descending score; equal scores in the order they were first saved.
  virtual std::vector<ScoreEntry> Ranking(const std::string& gameId, int limit) = 0;
  // Among the game's entries set at `since` or later: the best `top`, and the device's own entry
  // with up to `before` entries above it and `after` below it, each once, by rank.
  virtual std::vector<RankedEntry> Standing(const std::string& gameId, const std::string& uid,
                                            std::int64_t since, int top, int before, int after) = 0;
  // Removes every entry (tests).
  virtual void Clear() = 0;
};

}  // namespace server
