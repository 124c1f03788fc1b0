#pragma once
// Calendar days and times of day in an organization's zone. The stand-in carries the
// fixed UTC offsets of the zones its businesses use (Mexico keeps no daylight saving
// since 2022), so a zone is an offset in minutes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::local_time {

// Minutes east of UTC (negative in the Americas); 0 for an unknown zone.
int offsetMinutes(std::string_view zone);

struct Day {
  int year = 0, month = 0, day = 0;
};
// A strict YYYY-MM-DD that names a real day.
std::optional<Day> parseDay(std::string_view text);
std::int64_t daysSinceEpoch(const Day& d);
// 0 = Sunday.
int weekday(const Day& d);
// The instant of the day's local 00:00.
std::int64_t midnightMillis(const Day& d, int offset);
// The local calendar day an instant falls on.
Day dayOf(std::int64_t millis, int offset);
// A strict HH:mm as minutes after midnight (00:00 to 24:00).
std::optional<int> parseClock(std::string_view text);
std::string clockText(int minutes);
// "HH:mm" of an instant in the zone.
std::string localClock(std::int64_t millis, int offset);

}  // namespace veskar::local_time
