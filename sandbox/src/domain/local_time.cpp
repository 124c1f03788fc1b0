/*
 * Converts between UTC milliseconds and local calendar days or clock times. offsetMinutes turns a
 * zone name into minutes, which callers pass on to midnightMillis, dayOf and localClock. All date
 * work goes through a count of days since 1970-01-01, and the parsers return nullopt for bad text
 * instead of correcting it.
 */
#include "domain/local_time.h"

#include <array>
#include <cstdio>
#include <utility>

namespace veskar::local_time {

namespace {
constexpr std::int64_t kDayMillis = 24LL * 60 * 60 * 1000;

// Minutes to add to UTC: -360 means local clocks run six hours behind.
constexpr std::array<std::pair<std::string_view, int>, 12> kZones{{
    {"America/Mexico_City", -360},
    {"America/Monterrey", -360},
    {"America/Merida", -360},
    {"America/Bahia_Banderas", -360},
    {"America/Chihuahua", -360},
    {"America/Cancun", -300},
    {"America/Hermosillo", -420},
    {"America/Mazatlan", -420},
    {"America/Tijuana", -480},
    {"America/Bogota", -300},
    {"UTC", 0},
    {"Etc/UTC", 0},
}};

bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits alone, so callers run digits() first.
int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Days from 1970-01-01 to a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t fromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Day toCivil(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  return Day{static_cast<int>(yoe + era * 400) + (m <= 2), m, d};
}

// Rounds down where plain division rounds toward zero, so one millisecond before 1970 falls on day
// -1, not day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int offsetMinutes(std::string_view zone) {
  for (const auto& [name, offset] : kZones)
    if (name == zone) return offset;
  // An unlisted zone is treated as UTC.
  return 0;
}

std::optional<Day> parseDay(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  if (!digits(t.substr(0, 4)) || !digits(t.substr(5, 2)) || !digits(t.substr(8, 2))) return std::nullopt;
  Day d{number(t.substr(0, 4)), number(t.substr(5, 2)), number(t.substr(8, 2))};
  if (d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  // The round trip catches days the month lacks: 2023-02-30 comes back as March 2 and is refused.
  Day back = toCivil(fromCivil(d.year, d.month, d.day));
  if (back.month != d.month || back.day != d.day) return std::nullopt;
  return d;
}

std::int64_t daysSinceEpoch(const Day& d) { return fromCivil(d.year, d.month, d.day); }

int weekday(const Day& d) {
  std::int64_t z = daysSinceEpoch(d);
  // Sunday is 0, so day 0 gives 11 % 7 = 4. Adding 11 instead of 4 keeps dates before 1970 from
  // going negative.
  return static_cast<int>(((z % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

std::int64_t midnightMillis(const Day& d, int offset) {
  // With offset -360, local midnight is 06:00 UTC, hence the subtraction.
  return daysSinceEpoch(d) * kDayMillis - static_cast<std::int64_t>(offset) * 60000;
}

Day dayOf(std::int64_t millis, int offset) {
  return toCivil(floorDiv(millis + static_cast<std::int64_t>(offset) * 60000, kDayMillis));
}

std::optional<int> parseClock(std::string_view t) {
  if (t.size() != 5 || t[2] != ':' || !digits(t.substr(0, 2)) || !digits(t.substr(3, 2))) return std::nullopt;
  int h = number(t.substr(0, 2)), m = number(t.substr(3, 2));
  // 24:00 is allowed as the end of a day and gives 1440; 24:01 is not.
  if (m > 59 || h > 24 || (h == 24 && m != 0)) return std::nullopt;
  return h * 60 + m;
}

std::string clockText(int minutes) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

std::string localClock(std::int64_t millis, int offset) {
  std::int64_t local = millis + static_cast<std::int64_t>(offset) * 60000;
  // For millis 0 and offset -360 this leaves 18 hours of the previous day: "18:00".
  std::int64_t inDay = local - floorDiv(local, kDayMillis) * kDayMillis;
  return clockText(static_cast<int>(inDay / 60000));
}

}  // namespace veskar::local_time
