/*
 * Parses, formats and calculates with amounts held as integer ten-thousandths. Arithmetic is done
 * in 128 bits and passes through inRange before it is narrowed to 64, so an oversized result
 * becomes nullopt. Products, quotients and shares all go through roundDiv, which gives them one
 * rounding rule.
 */
#include "util/decimal.h"

#include <algorithm>

namespace veskar::dec {

std::optional<Fixed> parse(std::string_view text, int maxInt, int maxFrac) {
  // More integer digits than the range holds could not be represented.
  maxInt = std::min(maxInt, 14);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::size_t dot = text.find('.');
  std::string_view intPart = text.substr(0, dot);
  std::string_view fracPart = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // An integer part is required, so ".5" is refused. The digit limit also keeps the loop below
  // from overflowing.
  if (intPart.empty() || static_cast<int>(intPart.size()) > maxInt) return std::nullopt;
  // A dot must be followed by a digit: "12." is refused.
  if (dot != std::string_view::npos && (fracPart.empty() || static_cast<int>(fracPart.size()) > maxFrac))
    return std::nullopt;
  Fixed value = 0;
  for (char c : intPart) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  Fixed frac = 0;
  int digits = 0;
  for (char c : fracPart) {
    if (c < '0' || c > '9') return std::nullopt;
    frac = frac * 10 + (c - '0');
    ++digits;
  }
  // Pads the fraction to four digits: "12.5" has frac 5, which becomes 5000, for a result of
  // 125000.
  for (; digits < 4; ++digits) frac *= 10;
  return value * kOne + frac;
}

std::string format(Fixed value) {
  bool negative = value < 0;
  unsigned long long magnitude =
      negative ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);
  std::string frac = std::to_string(magnitude % 10000);
  // Restores leading zeros lost by to_string: a remainder of 5 becomes "0005".
  frac.insert(0, 4 - frac.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + frac;
}

namespace {

std::optional<Fixed> inRange(__int128 v) {
  if (v > kMax || v < -kMax) return std::nullopt;
  return static_cast<Fixed>(v);
}

// num / den rounded half away from zero, computed in 128 bits: the operands are at most
// 64-bit values times 10^4, far inside what 128 bits hold.
std::optional<Fixed> roundDiv(__int128 num, __int128 den) {
  if (den == 0) return std::nullopt;
  bool negative = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  // Adds half the divisor before dividing, with both sides doubled to stay in integers. For 1.5 ×
  // 0.0005, num is 75000 and den 10000: (150000 + 10000) / 20000 = 8. The signs were removed
  // first, so negative halves also round away from zero.
  __int128 q = (num * 2 + den) / (den * 2);
  return inRange(negative ? -q : q);
}

}  // namespace

// The cast widens the first operand before the operation; without it the sum itself could overflow
// 64 bits.
std::optional<Fixed> add(Fixed a, Fixed b) { return inRange(static_cast<__int128>(a) + b); }
std::optional<Fixed> sub(Fixed a, Fixed b) { return inRange(static_cast<__int128>(a) - b); }
std::optional<Fixed> mul(Fixed a, Fixed b) { return roundDiv(static_cast<__int128>(a) * b, kOne); }
std::optional<Fixed> div(Fixed a, Fixed b) { return roundDiv(static_cast<__int128>(a) * kOne, b); }
std::optional<Fixed> scale(Fixed amount, Fixed num, Fixed den) {
  return roundDiv(static_cast<__int128>(amount) * num, den);
}

}  // namespace veskar::dec
