#pragma once
// Calendar days and the organization's time zone: report periods are cut at local midnight.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::reports {

// Days since 1970-01-01 (negative before).
using Day = std::int64_t;

Day dayFromCivil(int year, int month, int day);
void civilFromDay(Day day, int& year, int& month, int& dayOfMonth);
// YYYY-MM-DD that names a real date.
std::optional<Day> parseDay(std::string_view text);
std::string formatDay(Day day);
// 0 for Monday ... 6 for Sunday.
int weekday(Day day);

// A zone name the system knows, else the default business zone.
std::string knownZone(const std::string& zone);
// Offset from UTC, in seconds, of `zone` at the instant `utcSeconds`.
int offsetSeconds(const std::string& zone, std::int64_t utcSeconds);
// The local day of an instant, and the instant a local day starts.
Day localDay(const std::string& zone, std::int64_t utcSeconds);
std::int64_t dayStart(const std::string& zone, Day day);

}  // namespace veskar::reports
