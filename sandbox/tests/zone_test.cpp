// Local days in a zone: where each starts and which instants belong to it, across clock
// changes and the turn of the year, for the reports and the agenda alike.
#include "util/zone.h"

#include "domain/local_time.h"
#include "sandbox_fixture.h"
#include "util/clock.h"

namespace veskar::testing {
namespace {

TEST(LocalZoneDays, DaysStartAtLocalMidnightAndHoldEveryInstantUntilTheNext) {
  struct Case {
    const char* zone;
    const char* day;
    const char* startsUtc;
    const char* nextStartsUtc;
    int offsetMinutes;  // at the day's start
  };
  const Case cases[] = {
      // Tijuana moves its clocks: a 23-hour day in March, a 25-hour one in November.
      {"America/Tijuana", "2026-03-08", "2026-03-08T08:00:00.000Z", "2026-03-09T07:00:00.000Z", -480},
      {"America/Tijuana", "2026-11-01", "2026-11-01T07:00:00.000Z", "2026-11-02T08:00:00.000Z", -420},
      {"America/Tijuana", "2026-07-01", "2026-07-01T07:00:00.000Z", "2026-07-02T07:00:00.000Z", -420},
      // Mexico City kept daylight saving until 2022.
      {"America/Mexico_City", "2021-04-04", "2021-04-04T06:00:00.000Z", "2021-04-05T05:00:00.000Z", -360},
      {"America/Mexico_City", "2026-12-31", "2026-12-31T06:00:00.000Z", "2027-01-01T06:00:00.000Z", -360},
      {"America/Cancun", "2027-01-01", "2027-01-01T05:00:00.000Z", "2027-01-02T05:00:00.000Z", -300},
      // A zone nobody knows is UTC.
      {"Mars/Olympus", "2026-12-31", "2026-12-31T00:00:00.000Z", "2027-01-01T00:00:00.000Z", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.day);
    calendar_day::Day day = *calendar_day::parseDay(c.day);
    std::int64_t start = zone::dayStart(c.zone, day), next = zone::dayStart(c.zone, day + 1);
    EXPECT_EQ(clock::isoFromMillis(start * 1000), c.startsUtc);
    EXPECT_EQ(clock::isoFromMillis(next * 1000), c.nextStartsUtc);
    // Half-open: the day's first and last seconds are its own, the next start is the next day's.
    EXPECT_EQ(calendar_day::formatDay(zone::localDay(c.zone, start)), c.day);
    EXPECT_EQ(calendar_day::formatDay(zone::localDay(c.zone, next - 1)), c.day);
    EXPECT_EQ(zone::localDay(c.zone, next), day + 1);
    EXPECT_EQ(zone::localDay(c.zone, start - 1), day - 1);
    // The agenda lays the day out from the same midnight.
    local_time::Day agendaDay = *local_time::parseDay(c.day);
    EXPECT_EQ(local_time::dayOffset(c.zone, agendaDay), c.offsetMinutes);
    EXPECT_EQ(local_time::midnightMillis(agendaDay, c.offsetMinutes), start * 1000);
    local_time::Day last = local_time::dayIn(c.zone, next * 1000 - 1);
    EXPECT_EQ(local_time::daysSinceEpoch(last), day);
  }
}

}  // namespace
}  // namespace veskar::testing
