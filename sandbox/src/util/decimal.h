#pragma once
// Fixed-point amounts in ten-thousandths, the form every decimal text of the API takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::dec {

using Fixed = std::int64_t;
inline constexpr Fixed kOne = 10000;

// Parses a non-negative decimal text (optional surrounding spaces) with at most
// `maxInt` integer digits and `maxFrac` fraction digits; nullopt when malformed.
std::optional<Fixed> parse(std::string_view text, int maxInt = 14, int maxFrac = 4);

// "12.5000"; negative values keep their sign ("-3.2500").
std::string format(Fixed value);

// Product of two fixed values, rounded half up (away from zero) to four decimals.
Fixed mul(Fixed a, Fixed b);
// Quotient a / b in ten-thousandths, rounded half up; b must be non-zero.
Fixed div(Fixed a, Fixed b);
// Scales `amount` by num/den, rounded half up (used for proportional shares).
Fixed scale(Fixed amount, Fixed num, Fixed den);

inline Fixed fromInt(std::int64_t units) { return units * kOne; }

}  // namespace veskar::dec
