/*
 * Converts between civil dates and day counts with integer arithmetic alone, and builds date
 * parsing, checking and formatting on that pair. The two conversions must stay exact inverses for
 * real dates, because parsing accepts a date only if it survives the trip to a day count and back.
 */
#include "util/calendar_day.h"

#include <cstdio>

namespace veskar::calendar_day {

// Howard Hinnant's days-from-civil and civil-from-days algorithms.
Day dayFromCivil(int year, int month, int day) {
  // Years run from March, which puts the leap day last: 2028-02-29 counts as year 2027, doy 337 +
  // 29 - 1 = 365.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDay(Day z, int& year, int& month, int& dayOfMonth) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  dayOfMonth = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

std::optional<Day> parseDay(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  auto num = [&](std::size_t from, std::size_t n) {
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  int y = num(0, 4), m = num(5, 2), d = num(8, 2);
  if (m < 1 || m > 12 || d < 1) return std::nullopt;
  // A day past the month's end rolls into the next month, so 2027-02-31 comes back as 2027-03-03
  // and fails the comparison.
  Day day = dayFromCivil(y, m, d);
  int yy, mm, dd;
  civilFromDay(day, yy, mm, dd);
  if (yy != y || mm != m || dd != d) return std::nullopt;  // 2025-02-30 and the like
  return day;
}

std::string formatDay(Day day) {
  int y, m, d;
  civilFromDay(day, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

// Division truncates toward zero, so a negative remainder takes off one more: -1 gives 0 - 1 = -1,
// while -86400 stays at -1.
Day dayOfSeconds(std::int64_t localSeconds) { return localSeconds / 86400 - (localSeconds % 86400 < 0); }

}  // namespace veskar::calendar_day
