#pragma once
// Local time of a named zone (tz database names such as "America/Mexico_City"), with the
// zone's daylight-saving rules: the one place the service turns instants into local days
// and times and back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/calendar_day.h"

namespace veskar::zone {

// Seconds east of UTC that `zoneName` keeps at the instant; 0 (UTC) for an unknown zone.
int offsetSeconds(const std::string& zoneName, std::int64_t utcSeconds);
// The same in minutes, for an instant in milliseconds.
int offsetMinutes(const std::string& zoneName, std::int64_t millis);

// The local day an instant (in seconds) falls on, and the instant (in seconds) a local day
// starts: a day is [dayStart(d), dayStart(d + 1)), 23 or 25 hours long when the clocks move.
calendar_day::Day localDay(const std::string& zoneName, std::int64_t utcSeconds);
std::int64_t dayStart(const std::string& zoneName, calendar_day::Day day);

// An instant from an ISO 8601 text: with Z or an offset it is exact; a date-time or a date
// without one is read as the zone's local time (a date as its midnight). nullopt when malformed.
std::optional<std::int64_t> instantFrom(std::string_view text, const std::string& zoneName);

// "dd/mm/aaaa hh:mm" in the zone's local time.
std::string localText(std::int64_t millis, const std::string& zoneName);

}  // namespace veskar::zone
