/*
 * Reads the system clock, writes epoch milliseconds as UTC text and reads ISO text back into
 * milliseconds. Parsing leaves the date to calendar_day, then walks the time by position and
 * requires the zone suffix to end the text.
 */
#include "util/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "util/calendar_day.h"

namespace veskar::clock {

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string isoFromMillis(std::int64_t millis) {
  std::time_t secs = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis % 1000));
  return buf;
}

namespace {
// Checks the bounds before reading, so callers may ask past the end; after a failure out may hold
// a partial number.
bool digits(std::string_view t, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > t.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    out = out * 10 + (t[i] - '0');
  }
  return true;
}
}  // namespace

std::optional<std::int64_t> parseIso(std::string_view t) {
  int h = 0, mi = 0, s = 0, ms = 0;
  // Only real dates: no February 31, no 2027-02-29, no month 13.
  auto day = t.size() >= 10 ? calendar_day::parseDay(t.substr(0, 10)) : std::nullopt;
  if (!day) return std::nullopt;
  std::int64_t offsetMin = 0;
  if (t.size() > 10) {
    if (t[10] != 'T' || !digits(t, 11, 2, h) || t.size() < 16 || t[13] != ':' || !digits(t, 14, 2, mi))
      return std::nullopt;
    std::size_t pos = 16;
    if (pos < t.size() && t[pos] == ':') {
      if (!digits(t, pos + 1, 2, s)) return std::nullopt;
      pos += 3;
      if (pos < t.size() && t[pos] == '.') {
        ++pos;
        int frac = 0, n = 0;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
          // Digits after the third are dropped, not rounded, and short fractions are padded below:
          // .1239 gives 123, .5 gives 500.
          if (n < 3) frac = frac * 10 + (t[pos] - '0'), ++n;
          ++pos;
        }
        if (n == 0) return std::nullopt;
        while (n < 3) frac *= 10, ++n;
        ms = frac;
      }
    }
    if (pos >= t.size()) return std::nullopt;
    if (t[pos] == 'Z' && pos + 1 == t.size()) {
      offsetMin = 0;
    } else if ((t[pos] == '+' || t[pos] == '-') && pos + 6 == t.size() && t[pos + 3] == ':') {
      int oh, om;
      if (!digits(t, pos + 1, 2, oh) || !digits(t, pos + 4, 2, om) || oh > 23 || om > 59) return std::nullopt;
      offsetMin = (t[pos] == '+' ? 1 : -1) * (oh * 60 + om);
    } else {
      return std::nullopt;
    }
    // Second 60 is let through and runs into the next minute, so 23:59:60Z equals the following
    // midnight.
    if (h > 23 || mi > 59 || s > 60) return std::nullopt;
  }
  // Subtracting the offset gives UTC: 23:30 at -06:00 has offsetMin -360, which adds 21600 seconds
  // and lands on 05:30 the next day.
  std::int64_t secs = *day * 86400 + h * 3600 + mi * 60 + s - offsetMin * 60;
  return secs * 1000 + ms;
}

}  // namespace veskar::clock
