#include "util/zone.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "util/clock.h"

namespace veskar::zone {

int offsetMinutes(const std::string& zoneName, std::int64_t millis) {
  // The C library reads the zone from TZ; nothing else in the service uses local time, so
  // switching it under one lock and restoring it after is safe.
  static std::mutex mu;
  std::lock_guard lock(mu);
  const char* previous = std::getenv("TZ");
  std::string saved = previous ? previous : "";
  setenv("TZ", zoneName.c_str(), 1);
  tzset();
  std::time_t secs = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
  std::tm tm{};
  long gmtoff = localtime_r(&secs, &tm) ? tm.tm_gmtoff : 0;
  if (previous)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  return static_cast<int>(gmtoff / 60);
}

std::optional<std::int64_t> instantFrom(std::string_view text, const std::string& zoneName) {
  if (auto exact = clock::parseIso(text); exact && text.size() > 10) return exact;
  // No offset: read the wall clock as if it were UTC, then move it by the zone's offset at
  // that moment (twice, so a change of offset near the time is taken into account).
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
