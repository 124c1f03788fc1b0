#pragma once
// Calendar days and times of day in an organization's zone, for the agenda: a day's hours
// are laid out in the offset the zone keeps at the day's start (util/zone.h knows the rules).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::local_time {

struct Day {
  int year = 0, month = 0, day = 0;
};
// A strict YYYY-MM-DD that names a real day.
std::optional<Day> parseDay(std::string_view text);
std::int64_t daysSinceEpoch(const Day& d);
// 0 = Sunday.
int weekday(const Day& d);
// Minutes east of UTC (negative in the Americas) that the zone keeps at the day's local
// 00:00; 0 for an unknown zone.
int dayOffset(const std::string& zone, const Day& d);
// The zone's local day of an instant.
Day dayIn(const std::string& zone, std::int64_t millis);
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
