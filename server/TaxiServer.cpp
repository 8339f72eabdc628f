/*
 * Turns HTTP requests into score saves, ranking texts and the lists of the ad and promotion pages.
 * A submission passes ReadSubmission and then the limiter before it reaches the store; a ranking
 * query goes through RankingText, which merges the store's standings for several periods into one
 * list of records. The handlers do not catch store errors: these travel to the exception handler
 * set in Install, which logs them and answers "NA". Routes keep a pointer to the TaxiServer, so it
 * must outlive the serving.
 */
#include "server/TaxiServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "game/leaderboard/DeviceIdHash.h"
#include "game/leaderboard/PlayerName.h"

namespace server {
namespace {

// ASCII digits only, without sign or space, so the callers' length limits are enough to keep
// std::stoi and std::stoll from overflowing.
bool IsDigits(const std::string& text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsToken(const std::string& text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// Record separators and control bytes become spaces, so that no text can split a record.
std::string Clean(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
    // below 0x20 and be blanked.
    if (c == '#' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

std::optional<int> NumberWithin(const std::string& text, int low, int high) {
  // "007" is read as 7, while "0007" is refused for its length.
  if (!IsDigits(text, 3)) return std::nullopt;
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A logged field cannot start a line of its own or hide what follows: control bytes and the
// backslash are written as escapes.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\') {
      // Four visible characters and the terminator: a newline becomes \x0A.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

// An empty field would put "####" in a record, which the game's separators cut apart: it is
// written as one space.
std::string NotEmpty(const std::string& text) {
  return text.empty() ? " " : text;
}

void Answer(httplib::Response& res, const std::string& body, int status = 200) {
  res.status = status;
  res.set_content(body, "text/plain; charset=utf-8");
}

}  // namespace

// limiter_ reads config_, not the moved-from parameter; this works because config_ is declared
// before it and so initialised first.
TaxiServer::TaxiServer(ScoreStore& store, ServerConfig config, std::function<std::time_t()> now)
    : store_(store),
      config_(std::move(config)),
      now_(std::move(now)),
      limiter_(config_.submissions) {}

std::optional<ScoreEntry> TaxiServer::ReadSubmission(const httplib::Request& req) const {
  for (const char* field : {"gameid", "name", "score", "iconid", "star", "uid", "date"}) {
    if (!req.has_param(field)) return std::nullopt;
  }
  ScoreEntry e;
  e.gameId = req.get_param_value("gameid");
  e.uid = req.get_param_value("uid");
  const std::string name = req.get_param_value("name");
  const std::string score = req.get_param_value("score");
  const std::string date = req.get_param_value("date");
  if (!IsToken(e.gameId, kMaxGameId) || !IsToken(e.uid, kMaxUid)) return std::nullopt;
  // 18 digits stay below the 64-bit maximum of about 9.2e18, so std::stoll below cannot overflow;
  // a 19-digit score is refused.
  if (!taxi::PlayerName::IsValid(name) || date.size() > kMaxDate || !IsDigits(score, 18)) {
    return std::nullopt;
  }
  const auto icon = NumberWithin(req.get_param_value("iconid"), 1, 10);
  const auto star = NumberWithin(req.get_param_value("star"), 1, 5);
  if (!icon || !star) return std::nullopt;
  e.name = Clean(name);
  e.date = Clean(date);
  e.score = std::stoll(score);
  e.iconId = *icon;
  e.star = *star;
  e.country = config_.country;
  e.savedAt = now_();
  return e;
}

// Collects the rows by device first, so that a device found in several periods yields one record,
// then sorts the rows and writes them.
std::string TaxiServer::RankingText(const std::string& gameId, const std::string& uid) {
  struct Row {
    RankedEntry ranked;
    std::array<std::int64_t, kPeriodDays.size()> ranks{};  // 0: not ranked in that period
  };
  std::map<std::string, Row> rows;  // by device
  const std::time_t now = now_();
  std::vector<std::int64_t> periods;
  // One clock reading serves all periods, so they are measured from the same moment; 8 days gives
  // now - 691200.
  for (int days : kPeriodDays) periods.push_back(now - std::int64_t{days} * 24 * 60 * 60);
  std::vector<std::vector<RankedEntry>> standings =
      store_.Standing(gameId, uid, periods, kTopRows, kRowsAbove, kRowsBelow);
  for (std::size_t period = 0; period < standings.size(); ++period) {
    for (RankedEntry& ranked : standings[period]) {
      Row& row = rows[ranked.entry.uid];
      // The index ties a rank to its period: a device ranked 2nd in the first and 7th in the
      // second alone ends with {2, 7, 0}.
      row.ranks[period] = ranked.rank;
      // The move comes last, since it may empty the uid that the map lookup above needs.
      row.ranked = std::move(ranked);
    }
  }
  if (rows.empty()) return "NA";
  std::vector<const Row*> ordered;
  // Map nodes do not move, so sorting pointers to them spares copying the rows.
  for (const auto& [device, row] : rows) ordered.push_back(&row);
  std::sort(ordered.begin(), ordered.end(), [](const Row* a, const Row* b) {
    if (a->ranked.entry.score != b->ranked.entry.score) {
      return a->ranked.entry.score > b->ranked.entry.score;
    }
    return a->ranked.order < b->ranked.order;
  });
  std::string text;
  for (const Row* row : ordered) {
    const ScoreEntry& e = row->ranked.entry;
    if (!text.empty()) text += "######";
    text += std::to_string(e.score) + "##" + NotEmpty(e.name) + "##" + std::to_string(e.star) +
            "##" + std::to_string(e.iconId) + "##" + taxi::DeviceIdHash::Of(e.uid) + "##" +
            NotEmpty(e.country) + "##" + NotEmpty(e.country) + "##" + NotEmpty(e.date);
    // 0 where unranked, for the same reason.
    for (std::int64_t rank : row->ranks) text += "##" + std::to_string(rank);
  }
  return text + "###";
}

void TaxiServer::Install(httplib::Server& http) {
  http.set_payload_max_length(kMaxRequestBytes);
  http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::fprintf(stderr, "taxi-server: %s %s %s %d %zu\n", Printable(req.remote_addr).c_str(),
                 Printable(req.method).c_str(), Printable(req.path).c_str(), res.status,
                 res.body.size());
  });
  http.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
        // The exception arrives as a pointer and must be rethrown to learn its type.
        // StoreUnavailable is caught first to answer 503; anything else ends in 500.
        try {
          std::rethrow_exception(error);
        } catch (const StoreUnavailable& e) {
          std::fprintf(stderr, "taxi-server: storage: %s\n", Printable(e.what()).c_str());
          return Answer(res, "NA", 503);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "taxi-server: storage: %s\n", Printable(e.what()).c_str());
        } catch (...) {
          std::fprintf(stderr, "taxi-server: unknown failure\n");
        }
        Answer(res, "NA", 500);
      });

  http.Post("/games/savescore.aspx", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<ScoreEntry> entry = ReadSubmission(req);
    if (!entry) return Answer(res, "NA", 400);
    // Checked after parsing, so a malformed form uses up no allowance. IsToken admits no "/", so
    // two different pairs of game and device cannot share a joined key.
    if (!limiter_.Allow(req.remote_addr, entry->gameId + "/" + entry->uid,
                        SubmissionLimiter::Clock::now())) {
      return Answer(res, "NA", 429);
    }
    // If Save throws, the "1" is not sent and the exception handler answers instead.
    store_.Save(*entry);
    Answer(res, "1");
  });
  http.Post("/games/getscore.aspx", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string gameId = req.get_param_value("gameid");
    if (!IsToken(gameId, kMaxGameId)) return Answer(res, "NA", 400);
    const std::string uid = req.get_param_value("uid");
    // A missing or malformed uid does not fail the query: the ranking is asked for with an empty
    // one.
    Answer(res, RankingText(gameId, IsToken(uid, kMaxUid) ? uid : std::string()));
  });

  auto list = [](const std::string& text) {
    // The text is copied into the handler, so these lists are fixed when the route is installed.
    return [text](const httplib::Request&, httplib::Response& res) { Answer(res, text); };
  };
  http.Post("/sdk/banner.aspx", list(config_.bannerList));
  http.Post("/sdk/inter.aspx", list(config_.interList));
  http.Post("/sdk/reward.aspx", list(config_.rewardList));
  http.Get("/android/jsads1.aspx", list(config_.startupCheck));

  http.Post("/links/iconads.aspx", [this](const httplib::Request& req, httplib::Response& res) {
    if (config_.promotedGames.empty()) return Answer(res, "NA");
    std::string base = config_.publicBaseUrl;
    if (base.empty()) base = "http://" + req.get_header_value("Host") + "/";
    // base is not empty here, as the fallback above adds at least a scheme, so back() is valid.
    if (base.back() != '/') base += '/';
    std::string text;
    for (const ServerConfig::PromotedGame& game : config_.promotedGames) {
      if (!text.empty()) text += "##";
      // A link without a scheme is one of this server's own pages.
      const bool ownPage = game.link.find("://") == std::string::npos;
      // Icon and target are joined by "#": icon a.png with link p/b gives base +
      // "links/icons/a.png#" + base + "p/b".
      text += base + "links/icons/" + game.icon + "#" + (ownPage ? base : "") + game.link;
    }
    Answer(res, text);
  });
  http.Get(R"(/links/icons/([A-Za-z0-9_.-]+))",
           [this](const httplib::Request& req, httplib::Response& res) {
             const std::string name = req.matches[1];
             for (const ServerConfig::PromotedGame& game : config_.promotedGames) {
               if (game.icon != name) continue;  // only the listed files are served
               std::ifstream in(config_.iconFolder + "/" + name, std::ios::binary);
               // A listed icon that cannot be opened gets the same 404 as an unlisted name.
               if (!in) break;
               std::ostringstream bytes;
               bytes << in.rdbuf();
               res.set_content(bytes.str(), name.ends_with(".jpg") ? "image/jpeg" : "image/png");
               return;
             }
             Answer(res, "NA", 404);
           });
}

}  // namespace server
