#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::clock {

std::int64_t nowMillis();
// ISO 8601 UTC with milliseconds and the Z suffix.
std::string isoFromMillis(std::int64_t millis);
inline std::string nowIso() { return isoFromMillis(nowMillis()); }
// Accepts YYYY-MM-DD or an ISO 8601 time stamp (Z or ±hh:mm offset); nullopt otherwise.
std::optional<std::int64_t> parseIso(std::string_view text);

}  // namespace veskar::clock
