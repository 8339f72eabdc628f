/*
 * Turns LocalDateTime values into US-style text and back, and does calendar arithmetic on them
 * with std::chrono. Both patterns that the parser accepts end in Make, which checks the fields and
 * derives the weekday and day of year, so these always agree with the date in a parsed value.
 * Formatting and the epoch count take the fields as they stand, without checking them.
 */
#include "engine/services/CultureDateTime.h"

#include <chrono>
#include <cstdio>
#include <regex>

namespace engine {
namespace {

std::optional<LocalDateTime> Make(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                            std::chrono::day(day)};
  // ok() knows month lengths and leap years: 2/29/2028 passes and 2/29/2026 gives nothing. The
  // check must precede the sys_days conversion below, which needs a real date.
  if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return std::nullopt;
  }
  LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  const sys_days days{date};
  // c_encoding counts from Sunday as 0 to Saturday as 6.
  t.dayOfWeek = static_cast<int>(weekday(days).c_encoding());
  // The difference is 0 on January 1, so the added 1 makes February 1 day 32.
  t.dayOfYear =
      static_cast<int>((days - sys_days{std::chrono::year(year) / January / 1}).count()) + 1;
  return t;
}

}  // namespace

std::string FormatGeneralDateTime(const LocalDateTime& t) {
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char text[48];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", t.month, t.day, t.year, hour12,
                t.minute, t.second, t.hour < 12 ? "AM" : "PM");
  return text;
}

std::optional<LocalDateTime> ParseGeneralDateTime(const std::string& text) {
  if (text.size() > 64) return std::nullopt;
  static const std::regex general(
      R"(\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*)");
  static const std::regex iso(
      R"(\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?\s*)");
  std::smatch m;
  // An optional group that took no part in the match reads as 0, so a date alone means midnight.
  auto number = [&m](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
  if (std::regex_match(text, m, general)) {
    int hour = number(4);
    if (m[7].matched) {
      if (hour < 1 || hour > 12) return std::nullopt;
      const bool pm = m[7].str()[0] == 'P' || m[7].str()[0] == 'p';
      // 12 AM becomes 12 % 12 + 0 = 0, and 12 PM becomes 0 + 12 = 12.
      hour = hour % 12 + (pm ? 12 : 0);
    }
    return Make(number(3), number(1), number(2), hour, number(5), number(6));
  }
  if (std::regex_match(text, m, iso)) {
    return Make(number(1), number(2), number(3), number(4), number(5), number(6));
  }
  return std::nullopt;
}

long long SecondsSinceEpoch(const LocalDateTime& t) {
  using namespace std::chrono;
  // Days before 1970 count negative. 1970-01-02 00:00:01 gives 1 * 86400 + 1 = 86401.
  const sys_days days{std::chrono::year(t.year) / t.month / t.day};
  return static_cast<long long>(days.time_since_epoch().count()) * 86400LL + t.hour * 3600LL +
         t.minute * 60LL + t.second;
}

int DaysInMonth(int year, int month) {
  using namespace std::chrono;
  const year_month_day_last last{std::chrono::year(year) / std::chrono::month(month) /
                                 ::std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace engine
