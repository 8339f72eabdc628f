#pragma once

#include <optional>
#include <string>

#include "server/ScoreStore.h"
#include "server/ServerConfig.h"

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
  static constexpr std::size_t kMaxName = 32;    // bytes
  static constexpr std::size_t kMaxUid = 128;    // bytes
  static constexpr std::size_t kMaxDate = 40;    // bytes
  static constexpr std::size_t kMaxGameId = 16;  // bytes

  TaxiServer(ScoreStore& store, ServerConfig config);
  // Adds the routes and the request log to `http`.
  void Install(httplib::Server& http);

  // A submission from a form, or nothing when a field is missing, too long or malformed.
  // Names and dates lose the characters that separate records ("#", ",") and control bytes.
  std::optional<ScoreEntry> ReadSubmission(const httplib::Request& request) const;
  // The ranking answer: records by descending score, "######" between them, "###" at the end;
  // "NA" when there are none.
  std::string RankingText(const std::string& gameId);

 private:
  ScoreStore& store_;
  ServerConfig config_;
};

}  // namespace server
