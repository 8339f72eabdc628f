/*
 * Checks the text, number and date rules that the leaderboard screens build on, without loading a
 * scene or asking a server. The record tests follow a reply along its path: split into records,
 * cut into fields, then read for owner, rank, country and age. Tables put inputs on both sides of
 * the point where a rule changes, and print the input when a case fails. Malformed input is
 * expected to give a fallback value or a shortened text, not an error.
 */
#include <gtest/gtest.h>

#include "engine/services/CultureDateTime.h"
#include "game/leaderboard/DeviceIdHash.h"
#include "game/leaderboard/PlayerName.h"
#include "game/leaderboard/ScoreRecords.h"

namespace taxi {
namespace {

// A threshold score still belongs to the lower rating: 1000 gives 4 stars and 1001 gives 5.
TEST(ScoreRecordsTest, StarRatingThresholds) {
  const std::pair<int, int> cases[] = {{1001, 5}, {1000, 4}, {501, 4}, {500, 3}, {201, 3},
                                       {200, 2},  {101, 2},  {100, 1}, {0, 1}};
  for (auto [score, stars] : cases) EXPECT_EQ(ScoreRecords::StarRating(score), stars) << score;
}

// Ratings from 1 to 5 are shown as they are; 0, 6 and -2 lie outside that range and show five
// stars.
TEST(ScoreRecordsTest, StarsShownForARating) {
  const std::pair<int, int> cases[] = {{0, 5}, {1, 1}, {4, 4}, {5, 5}, {6, 5}, {-2, 5}};
  for (auto [rating, shown] : cases) EXPECT_EQ(ScoreRecords::StarsShown(rating), shown) << rating;
}

// Six # signs part two records, two part the fields and three end the reply. The no-data check is
// exact, so "NA" with a trailing space counts as data.
TEST(ScoreRecordsTest, RecordsSplitAtTheSeparatorAndLoseTheTerminator) {
  EXPECT_TRUE(ScoreRecords::IsNoData("NA"));
  EXPECT_TRUE(ScoreRecords::IsNoData(""));
  EXPECT_FALSE(ScoreRecords::IsNoData("NA "));
  EXPECT_EQ(ScoreRecords::SplitRecords("a##1######b##2###"),
            (std::vector<std::string>{"a##1", "b##2"}));
  EXPECT_EQ(ScoreRecords::SplitRecords("one"), (std::vector<std::string>{"one"}));
  const auto fields = ScoreRecords::Fields("10##Ann");
  ASSERT_EQ(fields.size(), 8u) << "a short record is padded, never read past its end";
  EXPECT_EQ(fields[1], "Ann");
  EXPECT_EQ(fields[7], "");
}

// "dev-1" is also the start of "dev-12", so a plain substring search would claim another player's
// record.
TEST(ScoreRecordsTest, OwnRecordNeedsTheUidAsAWholeField) {
  EXPECT_TRUE(ScoreRecords::IsOwnRecord("5##A##1##2##dev-1##IN##IN##d", "dev-1"));
  EXPECT_FALSE(ScoreRecords::IsOwnRecord("5##A##1##2##dev-12##IN##IN##d", "dev-1"));
}

TEST(ScoreRecordsTest, OwnRecordByTheHashOfTheUid) {
  const std::string hash = DeviceIdHash::Of("dev-1");
  // The digest is spelled out because the checks below use DeviceIdHash on both sides and would
  // still pass if the hash changed.
  EXPECT_EQ(hash, "0388fb626ca89a127847443989334b8c29e17567bc03a7a2ed13effca701a4a1")
      << "SHA-256, as the server writes it";
  EXPECT_TRUE(ScoreRecords::IsOwnRecord("5##A##1##2##" + hash + "##IN##IN##d", "dev-1"));
  EXPECT_FALSE(ScoreRecords::IsOwnRecord(
      "5##A##1##2##" + DeviceIdHash::Of("dev-12") + "##IN##IN##d", "dev-1"));
}

// Periods 0, 1 and 2 read fields 8, 9 and 10. The last argument is the rank returned when the
// field holds 0 or is absent.
TEST(ScoreRecordsTest, RankOfAPeriodFromTheFieldsAfterTheEighth) {
  const auto fields = ScoreRecords::Fields("5##A##1##2##h##IN##IN##d##3##0##99012");
  EXPECT_EQ(ScoreRecords::RankInPeriod(fields, 0, 7), 3);
  EXPECT_EQ(ScoreRecords::RankInPeriod(fields, 1, 7), 7) << "0: not ranked in the week";
  EXPECT_EQ(ScoreRecords::RankInPeriod(fields, 2, 7), 99012);
  EXPECT_EQ(ScoreRecords::RankInPeriod(ScoreRecords::Fields("5##A##1##2##h##IN##IN##d"), 0, 7), 7)
      << "older servers send no ranks";
}

TEST(PlayerNameTest, CharactersAndBytesByOneRule) {
  const std::string japanese =
      "\u3084\u307e\u3060\u305f\u308d\u3046\u3055\u304f\u3089\u3053\u3046\u3058";
  struct Case {
    const char* what;
    std::string name;
    bool valid;
    std::string fitted;
  };
  // The limit is 16 characters, not bytes: sixteen four-byte characters take 64 bytes and pass.
  // The overlong literal is split because "b" is a hex digit and would otherwise join the \xaf
  // escape.
  const Case cases[] = {
      {"empty", "", true, ""},
      {"twelve Japanese characters (36 bytes)", japanese, true, japanese},
      {"sixteen characters", std::string(16, 'a'), true, std::string(16, 'a')},
      {"seventeen characters", std::string(17, 'a'), false, std::string(16, 'a')},
      {"sixteen four-byte characters",
       [] {
         std::string s;
         for (int i = 0; i < 16; ++i) s += "\U0001F695";
         return s;
       }(),
       true, ""},
      {"a byte that is no UTF-8", "Ann\xff", false, "Ann"},
      {"a cut sequence", "Zo\xc3", false, "Zo"},
      {"an overlong slash",
       "a\xc0\xaf"
       "b",
       false, "ab"},
      {"a surrogate", "a\xed\xa0\x80", false, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlayerName::IsValid(c.name), c.valid);
    // A valid name must come back unchanged, so the fitted column is read for invalid names alone.
    if (c.valid) {
      EXPECT_EQ(PlayerName::Fit(c.name), c.name);
    } else {
      EXPECT_EQ(PlayerName::Fit(c.name), c.fitted);
      EXPECT_TRUE(PlayerName::IsValid(PlayerName::Fit(c.name)));
    }
  }
}

TEST(ScoreRecordsTest, CountryFromFieldFiveOrSix) {
  std::vector<std::string> fields(8);
  fields[5] = "IN";
  fields[6] = "India";
  EXPECT_EQ(ScoreRecords::Country(fields), "IN");
  // A 32-character value in field 5 is passed over for field 6, while the six characters of
  // "123456" are accepted.
  fields[5] = std::string(32, 'x');
  EXPECT_EQ(ScoreRecords::Country(fields), "India");
  fields[5] = "123456";
  EXPECT_EQ(ScoreRecords::Country(fields), "123456");
}

TEST(ScoreRecordsTest, AgeIsWholeDaysTruncatedTowardZero) {
  const engine::LocalDateTime now = *engine::ParseGeneralDateTime("12/23/2026 12:00:00 PM");
  // Just under a day either way gives 0, and two days ahead gives -2. November 30 at 1 AM is 23
  // days and 11 hours back, hence 23. February 30 does not exist and counts as unreadable.
  const std::pair<const char*, int> cases[] = {
      {"12/23/2026 12:00:00 PM", 0},
      {"12/22/2026 12:00:01 PM", 0},
      {"12/22/2026 12:00:00 PM", 1},
      {"12/24/2026 11:59:59 AM", 0},
      {"12/25/2026 12:00:00 PM", -2},
      {"2026-12-16 12:00:00", 7},
      {"11/30/2026 1:00:00 AM", 23},
      {"not a date", ScoreRecords::kNoAge},
      {"2/30/2026 1:00:00 AM", ScoreRecords::kNoAge},
  };
  for (auto [date, age] : cases) EXPECT_EQ(ScoreRecords::AgeInDays(now, date), age) << date;
}

TEST(CultureDateTimeTest, GeneralFormRoundTrips) {
  // Hour 0 is written as 12 AM and hour 13 as 1 PM, the two places where a 12-hour clock is easily
  // got wrong.
  engine::LocalDateTime t = *engine::ParseGeneralDateTime("2026-12-24 00:05:09");
  EXPECT_EQ(engine::FormatGeneralDateTime(t), "12/24/2026 12:05:09 AM");
  EXPECT_EQ(t.dayOfWeek, 4);  // Thursday
  t.hour = 13;
  const std::string text = engine::FormatGeneralDateTime(t);
  EXPECT_EQ(text, "12/24/2026 1:05:09 PM");
  auto back = engine::ParseGeneralDateTime(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(engine::SecondsSinceEpoch(*back), engine::SecondsSinceEpoch(t));
  EXPECT_EQ(engine::DaysInMonth(2028, 2), 29);
  EXPECT_EQ(engine::DaysInMonth(2026, 12), 31);
}

// Surrounding spaces are accepted, but trailing letters, an empty text or a number too large for
// an int give the fallback.
TEST(ScoreRecordsTest, NumbersAreWholeDecimalsOrTheFallback) {
  EXPECT_EQ(ScoreRecords::ToInt(" 7 ", 0), 7);
  EXPECT_EQ(ScoreRecords::ToInt("-3", 0), -3);
  EXPECT_EQ(ScoreRecords::ToInt("7x", 9), 9);
  EXPECT_EQ(ScoreRecords::ToInt("", 9), 9);
  EXPECT_EQ(ScoreRecords::ToInt("99999999999", 9), 9);
}

}  // namespace
}  // namespace taxi
