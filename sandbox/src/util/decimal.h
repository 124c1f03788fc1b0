#pragma once
// Fixed-point amounts in ten-thousandths, the form every decimal text of the API takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::dec {

using Fixed = std::int64_t;
inline constexpr Fixed kOne = 10000;
// The largest magnitude an amount or quantity may take: the 14 integer and 4 fraction digits
// of the API's decimal text. Arithmetic whose result leaves ±kMax answers nullopt, so a figure
// the API cannot carry is refused instead of wrapping around.
inline constexpr Fixed kMax = 999'999'999'999'999'999;

// Parses a non-negative decimal text (optional surrounding spaces) with at most
// `maxInt` integer digits (14 at most) and `maxFrac` fraction digits; nullopt when malformed.
std::optional<Fixed> parse(std::string_view text, int maxInt = 14, int maxFrac = 4);

// "12.5000"; negative values keep their sign ("-3.2500").
std::string format(Fixed value);

// Checked arithmetic; nullopt when the result leaves ±kMax.
std::optional<Fixed> add(Fixed a, Fixed b);
std::optional<Fixed> sub(Fixed a, Fixed b);
// Product of two fixed values, rounded half up (away from zero) to four decimals.
std::optional<Fixed> mul(Fixed a, Fixed b);
// Quotient a / b in ten-thousandths, rounded half up; nullopt too when b is zero.
std::optional<Fixed> div(Fixed a, Fixed b);
// Scales `amount` by num/den, rounded half up (proportional shares); nullopt too when den is zero.
std::optional<Fixed> scale(Fixed amount, Fixed num, Fixed den);

// Whole units; for counts far inside the range (points, tiers, kits), |units| <= kMax / kOne.
inline constexpr Fixed fromInt(std::int64_t units) { return units * kOne; }

}  // namespace veskar::dec
