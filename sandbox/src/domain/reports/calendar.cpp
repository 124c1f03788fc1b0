/*
 * Computes weekdays from day numbers and accepts a zone name only if the system's zoneinfo
 * directory has a file for it, falling back to a default zone.
 */
#include "domain/reports/calendar.h"

#include <filesystem>

namespace veskar::reports {

namespace {
constexpr const char* kDefaultZone = "America/Mexico_City";
}  // namespace

// Adding 7 keeps the remainder positive for days before 1970: day 0 gives 3 (Thursday) and day -1
// gives 2 (Wednesday).
int weekday(Day day) { return static_cast<int>(((day % 7) + 7 + 3) % 7); }  // 1970-01-01 was a Thursday

std::string knownZone(const std::string& zone) {
  // An absolute path or one with ".." would reach outside the zoneinfo directory, so neither is
  // looked up.
  bool plain = !zone.empty() && zone.find("..") == std::string::npos && zone.front() != '/';
  if (plain && std::filesystem::is_regular_file(std::filesystem::path("/usr/share/zoneinfo") / zone)) return zone;
  return kDefaultZone;
}

}  // namespace veskar::reports
