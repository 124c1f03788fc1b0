#pragma once
// Local time of a named zone (tz database names such as "America/Mexico_City").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::zone {

// Minutes east of UTC that `zoneName` keeps at the instant; 0 for an unknown zone.
int offsetMinutes(const std::string& zoneName, std::int64_t millis);

// An instant from an ISO 8601 text: with Z or an offset it is exact; a date-time or a date
// without one is read as the zone's local time (a date as its midnight). nullopt when malformed.
std::optional<std::int64_t> instantFrom(std::string_view text, const std::string& zoneName);

// "dd/mm/aaaa hh:mm" in the zone's local time.
std::string localText(std::int64_t millis, const std::string& zoneName);

}  // namespace veskar::zone
