/*
 * Converts between day numbers, calendar dates and ISO text with integer arithmetic, and finds a
 * zone's UTC offset by asking the C library under a temporary TZ. The day functions touch no
 * shared state. offsetSeconds works on the process environment and a cache, both under zoneMutex,
 * and localDay and dayStart go through it, so none of the three may be called with that lock held.
 */
#include "domain/reports/calendar.h"

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace veskar::reports {

namespace {
constexpr const char* kDefaultZone = "America/Mexico_City";
std::mutex zoneMutex;
}  // namespace

// Howard Hinnant's days-from-civil algorithm.
Day dayFromCivil(int year, int month, int day) {
  // Years run from March here, so a leap day falls at the end. For 1970-01-01 the year becomes
  // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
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
  // An impossible date still gets a number: 2025-02-30 lands on 2025-03-02, so converting back
  // exposes it.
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

int weekday(Day day) { return static_cast<int>(((day % 7) + 7 + 3) % 7); }  // 1970-01-01 was a Thursday

// The leading slash matters because joining an absolute path would replace the zoneinfo directory.
// Empty names and directories such as "America" also fall back to the default.
std::string knownZone(const std::string& zone) {
  bool plain = !zone.empty() && zone.find("..") == std::string::npos && zone.front() != '/';
  if (plain && std::filesystem::is_regular_file(std::filesystem::path("/usr/share/zoneinfo") / zone)) return zone;
  return kDefaultZone;
}

// The C library knows every zone's rules; TZ is process-wide, so one caller at a time, and
// answers are kept per zone and hour (offsets change on whole hours in every zone used here).
int offsetSeconds(const std::string& zone, std::int64_t utcSeconds) {
  static std::map<std::pair<std::string, std::int64_t>, int> known;
  // Rounds down before 1970 too: -1 gives hour -1, not 0.
  std::int64_t hour = utcSeconds / 3600 - (utcSeconds % 3600 < 0);
  std::lock_guard lock(zoneMutex);
  auto key = std::make_pair(zone, hour);
  if (auto it = known.find(key); it != known.end()) return it->second;
  // The value is copied because setenv may invalidate the pointer, which afterwards only tells an
  // unset TZ from an empty one.
  const char* before = std::getenv("TZ");
  std::string saved = before ? before : "";
  setenv("TZ", zone.c_str(), 1);
  tzset();
  time_t t = static_cast<time_t>(hour * 3600);
  struct tm local {};
  localtime_r(&t, &local);
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  int offset = static_cast<int>(local.tm_gmtoff);
  // The cache is emptied whole once it passes 200000 entries, which bounds its memory.
  if (known.size() > 200000) known.clear();
  known.emplace(key, offset);
  return offset;
}

Day localDay(const std::string& zone, std::int64_t utcSeconds) {
  std::int64_t local = utcSeconds + offsetSeconds(zone, utcSeconds);
  return local / 86400 - (local % 86400 < 0);
}

std::int64_t dayStart(const std::string& zone, Day day) {
  // The offset wanted is the one at local midnight, the very instant being sought, so it is read
  // at UTC midnight first and again at the guess. With -21600 both passes give 06:00 UTC.
  std::int64_t guess = day * 86400 - offsetSeconds(zone, day * 86400);
  return day * 86400 - offsetSeconds(zone, guess);
}

}  // namespace veskar::reports
