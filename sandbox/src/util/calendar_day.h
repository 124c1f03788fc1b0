#pragma once
// Calendar days as counts of days since 1970-01-01 (negative before), in the proleptic
// Gregorian calendar.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::calendar_day {

using Day = std::int64_t;

Day dayFromCivil(int year, int month, int day);
void civilFromDay(Day day, int& year, int& month, int& dayOfMonth);
// A strict YYYY-MM-DD that names a real date (no 2026-02-29, no 2026-1-05).
std::optional<Day> parseDay(std::string_view text);
std::string formatDay(Day day);
// The day of a wall-clock time given as seconds since 1970-01-01 00:00: whole days rounded
// down, so the last second before a midnight still belongs to the day it ends.
Day dayOfSeconds(std::int64_t localSeconds);

}  // namespace veskar::calendar_day
