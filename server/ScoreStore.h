#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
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

// Each period's entries (by first-saved order) as a list by rank.
inline std::vector<std::vector<RankedEntry>> RankedByPeriod(
    std::vector<std::map<std::int64_t, RankedEntry>>& periods) {
  std::vector<std::vector<RankedEntry>> ranked(periods.size());
  for (std::size_t p = 0; p < periods.size(); ++p) {
    for (auto& [order, entry] : periods[p]) ranked[p].push_back(std::move(entry));
    std::sort(ranked[p].begin(), ranked[p].end(),
              [](const RankedEntry& a, const RankedEntry& b) { return a.rank < b.rank; });
  }
  return ranked;
}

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
  // For each of `periods`, the game's entries set at that time or later: the best `top`, and
  // the device's own entry with up to `before` entries above it and `after` below it, each
  // once, by rank within the period. One snapshot for all periods.
  virtual std::vector<std::vector<RankedEntry>> Standing(const std::string& gameId,
                                                         const std::string& uid,
                                                         const std::vector<std::int64_t>& periods,
                                                         int top, int before, int after) = 0;
  // Removes every entry (tests).
  virtual void Clear() = 0;
};

}  // namespace server
