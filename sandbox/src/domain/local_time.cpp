/*
 * Converts between instants in milliseconds, calendar days and clock times, leaving the calendar
 * and zone rules to calendar_day and zone. dayOffset reduces a zone to one number of minutes for a
 * given day; midnightMillis, dayOf and localClock then work from that number alone, so a day is
 * laid out evenly even if the zone shifts its clocks during it.
 */
#include "domain/local_time.h"

#include <cstdio>

#include "util/calendar_day.h"
#include "util/zone.h"

namespace veskar::local_time {

namespace {
constexpr std::int64_t kDayMillis = 24LL * 60 * 60 * 1000;

bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

Day toCivil(calendar_day::Day z) {
  Day d;
  calendar_day::civilFromDay(z, d.year, d.month, d.day);
  return d;
}

// Rounds towards minus infinity where plain division rounds towards zero, so instants before 1970
// land on the right day: -1 ms over a day's length gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::optional<Day> parseDay(std::string_view t) {
  auto day = calendar_day::parseDay(t);
  if (!day) return std::nullopt;
  return toCivil(*day);
}

std::int64_t daysSinceEpoch(const Day& d) { return calendar_day::dayFromCivil(d.year, d.month, d.day); }

int weekday(const Day& d) {
  std::int64_t z = daysSinceEpoch(d);
  // Adding 11 keeps the sum positive for days before 1970 and puts day 0 on 4; day -1 gives (-1 +
  // 11) % 7 = 3, a Wednesday.
  return static_cast<int>(((z % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int dayOffset(const std::string& zone, const Day& d) {
  std::int64_t day = daysSinceEpoch(d);
  // At six hours behind UTC the local day starts 21600 s after the UTC one, which gives -360.
  return static_cast<int>((day * 86400 - zone::dayStart(zone, day)) / 60);
}

Day dayIn(const std::string& zone, std::int64_t millis) {
  return toCivil(zone::localDay(zone, floorDiv(millis, 1000)));
}

std::int64_t midnightMillis(const Day& d, int offset) {
  return daysSinceEpoch(d) * kDayMillis - static_cast<std::int64_t>(offset) * 60000;
}

Day dayOf(std::int64_t millis, int offset) {
  return toCivil(floorDiv(millis + static_cast<std::int64_t>(offset) * 60000, kDayMillis));
}

std::optional<int> parseClock(std::string_view t) {
  if (t.size() != 5 || t[2] != ':' || !digits(t.substr(0, 2)) || !digits(t.substr(3, 2))) return std::nullopt;
  int h = number(t.substr(0, 2)), m = number(t.substr(3, 2));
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
  std::int64_t inDay = local - floorDiv(local, kDayMillis) * kDayMillis;
  return clockText(static_cast<int>(inDay / 60000));
}

}  // namespace veskar::local_time
