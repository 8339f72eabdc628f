#pragma once

#include <climits>
#include <string>
#include <vector>

#include "engine/services/Device.h"

namespace taxi {

// The score server's text forms, as the board and the ranking view read and write them.
class ScoreRecords {
 public:
  static constexpr int kFieldCount = 8;  // fields a ranking record carries
  static constexpr int kAvatarCount = 10;
  static constexpr int kNoAge = INT_MAX;  // age of a record whose date does not parse

  // Star rating sent with a best score: above 1000 five, above 500 four, above 200 three,
  // above 100 two, else one.
  static int StarRating(int highScore);
  // Stars a row shows for a rating: 1 to 4 as given, anything else all five.
  static int StarsShown(int rating);
  // "NA" or nothing: the server has no data.
  static bool IsNoData(const std::string& body);
  // Records of a ranking answer in the server's order ("######" between records, "###" dropped).
  static std::vector<std::string> SplitRecords(const std::string& body);
  // Fields of one record split at "##", padded with empty fields to kFieldCount so that a short
  // record shows blanks instead of reading past its end.
  static std::vector<std::string> Fields(const std::string& record);
  // The record belongs to the device: the uid's hash (or, from older servers, the uid itself) is
  // a whole inner field.
  static bool IsOwnRecord(const std::string& record, const std::string& uid);
  // The rank a record holds for a period (0 today, 1 week, 2 month) in the fields after the
  // first kFieldCount; `fallback` when the server sent none (or 0). A server that sends only the
  // top and the player's neighbourhood numbers them so, since list places would count the gap.
  static int RankInPeriod(const std::vector<std::string>& fields, int period, int fallback);
  // Field 5 when it has at most 6 characters, else field 6.
  static std::string Country(const std::vector<std::string>& fields);
  // A whole decimal number (surrounding blanks allowed), else `fallback`.
  static int ToInt(const std::string& text, int fallback);
  // Whole days from the record's date to `now`, truncated toward zero; kNoAge when the date
  // does not parse.
  static int AgeInDays(const engine::LocalDateTime& now, const std::string& recordDate);
};

}  // namespace taxi
