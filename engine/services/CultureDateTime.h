#pragma once

#include <optional>
#include <string>

#include "engine/services/Device.h"

namespace engine {

// Date and time as text in the desktop's culture (US English), the form the score server keeps:
// "12/24/2026 1:05:09 PM".
std::string FormatGeneralDateTime(const LocalDateTime& time);
// Reads the general form above (seconds and AM/PM optional, a 24-hour clock without them) and
// ISO 8601 "2026-12-24 13:05:09" or "2026-12-24T13:05:09"; nothing when the text is neither or
// names no real day.
std::optional<LocalDateTime> ParseGeneralDateTime(const std::string& text);
// Seconds from 1970-01-01 00:00 to `time`, both read as the same clock (no time zone).
long long SecondsSinceEpoch(const LocalDateTime& time);
int DaysInMonth(int year, int month);

}  // namespace engine
