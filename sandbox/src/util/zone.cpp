#include "util/zone.h"

#include <time.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "util/clock.h"

namespace veskar::zone {

namespace {
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The C library knows every zone's rules but reads the zone from TZ, which is process-wide:
// one lookup at a time switches it and puts it back.
int lookUp(const std::string& zoneName, std::int64_t utcSeconds) {
  const char* before = std::getenv("TZ");
  std::string saved = before ? before : "";
  setenv("TZ", zoneName.c_str(), 1);
  tzset();
  time_t t = static_cast<time_t>(utcSeconds);
  struct tm local {};
  long gmtoff = localtime_r(&t, &local) ? local.tm_gmtoff : 0;
  if (before)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  return static_cast<int>(gmtoff);
}
}  // namespace

int offsetSeconds(const std::string& zoneName, std::int64_t utcSeconds) {
  // Answers are kept per zone and whole hour: an hour that starts and ends in one offset keeps
  // it throughout; the rare hour in which the clocks move is asked at the very second.
  static std::mutex mu;
  static std::map<std::pair<std::string, std::int64_t>, int> known;
  std::int64_t hour = floorDiv(utcSeconds, 3600);
  std::lock_guard lock(mu);
  if (known.size() > 200000) known.clear();
  auto at = [&](std::int64_t h) {
    auto [it, added] = known.try_emplace(std::make_pair(zoneName, h), 0);
    if (added) it->second = lookUp(zoneName, h * 3600);
    return it->second;
  };
  int offset = at(hour);
  return offset == at(hour + 1) ? offset : lookUp(zoneName, utcSeconds);
}

int offsetMinutes(const std::string& zoneName, std::int64_t millis) {
  return offsetSeconds(zoneName, floorDiv(millis, 1000)) / 60;
}

calendar_day::Day localDay(const std::string& zoneName, std::int64_t utcSeconds) {
  return calendar_day::dayOfSeconds(utcSeconds + offsetSeconds(zoneName, utcSeconds));
}

std::int64_t dayStart(const std::string& zoneName, calendar_day::Day day) {
  // Local midnight read as UTC, moved by the zone's offset there; twice, so a change of
  // offset between the two is taken into account.
  std::int64_t guess = day * 86400 - offsetSeconds(zoneName, day * 86400);
  return day * 86400 - offsetSeconds(zoneName, guess);
}

std::optional<std::int64_t> instantFrom(std::string_view text, const std::string& zoneName) {
  if (auto exact = clock::parseIso(text); exact && text.size() > 10) return exact;
  // No offset: read the wall clock as if it were UTC, then move it by the zone's offset at
  // that moment (twice, as for a day's start).
  std::string naive(text);
  if (naive.size() == 10) naive += "T00:00:00";
  auto wall = clock::parseIso(naive + "Z");
  if (!wall) return std::nullopt;
  std::int64_t instant = *wall - offsetMinutes(zoneName, *wall) * 60000LL;
  return *wall - offsetMinutes(zoneName, instant) * 60000LL;
}

std::string localText(std::int64_t millis, const std::string& zoneName) {
  std::string iso = clock::isoFromMillis(millis + offsetMinutes(zoneName, millis) * 60000LL);
  // iso: YYYY-MM-DDTHH:MM:SS.mmmZ
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 5);
}

}  // namespace veskar::zone
