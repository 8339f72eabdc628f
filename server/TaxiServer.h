#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "server/ScoreStore.h"
#include "server/ServerConfig.h"
#include "server/SubmissionLimiter.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace server {

// The maker's three servers in one: score submission and ranking, the ad server's lists and
// the promotion list with its icons. Every answer is built from bounded, checked fields, and
// each request leaves one log line.
class TaxiServer {
 public:
  static constexpr std::size_t kMaxRequestBytes = 8 * 1024;
  static constexpr std::size_t kMaxUid = 128;    // bytes
  static constexpr std::size_t kMaxDate = 40;    // bytes
  static constexpr std::size_t kMaxGameId = 16;  // bytes
  // What the ranking view shows of each period: the top rows, and the player's own row with
  // rows above and below it.
  static constexpr int kTopRows = 10;
  static constexpr int kRowsAbove = 5;
  static constexpr int kRowsBelow = 4;
  // The periods the view filters by (today, this week, this month), as days back from now
  // wide enough for each.
  static constexpr std::array<int, 3> kPeriodDays = {1, 8, 31};

  // `now` gives the time of day in s since 1970.
  TaxiServer(
      ScoreStore& store, ServerConfig config,
      std::function<std::time_t()> now = [] { return std::time(nullptr); });
  // Adds the routes and the request log to `http`.
  void Install(httplib::Server& http);

  // A submission from a form, or nothing when a field is missing, too long or malformed.
  // Names and dates lose the characters that separate records ("#", ",") and control bytes.
  std::optional<ScoreEntry> ReadSubmission(const httplib::Request& request) const;
  // The ranking answer for a device: for each period its top rows and the device's own
  // neighbourhood, each record once, by descending score, "######" between them, "###" at the
  // end; "NA" when there are none. A record carries the device id's hash, never the id, and
  // after the eight fields the game reads, its rank in each period (0 outside it).
  std::string RankingText(const std::string& gameId, const std::string& uid);

 private:
  ScoreStore& store_;
  ServerConfig config_;
  std::function<std::time_t()> now_;
  SubmissionLimiter limiter_;
};

}  // namespace server
