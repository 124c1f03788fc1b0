// Dates read from requests and the days counted from them: only real calendar dates and
// times are accepted, and "today" is the organization's day, not UTC's.
#include "domain/lots.h"
#include "sandbox_fixture.h"
#include "util/clock.h"

namespace veskar::testing {
namespace {

TEST(RequestDates, OnlyRealDatesAndTimesAreRead) {
  const struct {
    const char* text;
    const char* readAs;  // nullptr: refused
  } cases[] = {
      {"2027-02-28", "2027-02-28T00:00:00.000Z"},
      {"2028-02-29", "2028-02-29T00:00:00.000Z"},
      {"2027-12-31T23:59:59.999Z", "2027-12-31T23:59:59.999Z"},
      {"2027-01-03T23:30:00-06:00", "2027-01-04T05:30:00.000Z"},
      {"2027-02-31", nullptr},
      {"2027-02-29", nullptr},
      {"2100-02-29", nullptr},
      {"2027-04-31", nullptr},
      {"2027-13-01", nullptr},
      {"2027-00-10", nullptr},
      {"2027-01-00", nullptr},
      {"2027-02-31T10:00:00Z", nullptr},
      {"2027-01-10T25:00:00Z", nullptr},
      {"2027-01-10T24:00:00Z", nullptr},
      {"2027-01-10T10:60:00Z", nullptr},
      {"2027-01-10T10:00:00+25:00", nullptr},
      {"2027-01-10T10:00:00+05:75", nullptr},
      {"2027-1-10", nullptr},
  };
  for (const auto& c : cases) {
    auto read = clock::parseIso(c.text);
    if (c.readAs) {
      ASSERT_TRUE(read.has_value()) << c.text;
      EXPECT_EQ(clock::isoFromMillis(*read), c.readAs) << c.text;
    } else {
      EXPECT_FALSE(read.has_value()) << c.text;
    }
  }
}

TEST(LotExpiry, TodayIsTheOrganizationsDay) {
  const std::string city = "America/Mexico_City";
  const struct {
    const char* now;
    const char* expires;
    std::int64_t days;
    const char* zone;
    const char* status;
  } cases[] = {
      // 23:30 on January 3 in Mexico City (05:30 on the 4th in UTC): a lot expiring on the 3rd is
      // still good tonight, one expiring on the 2nd is past.
      {"2027-01-04T05:30:00.000Z", "2027-01-03", 30, "America/Mexico_City", "expiring_soon"},
      {"2027-01-04T05:30:00.000Z", "2027-01-02", 30, "America/Mexico_City", "expired"},
      // In UTC the same instant is already the 4th.
      {"2027-01-04T05:30:00.000Z", "2027-01-03", 30, "UTC", "expired"},
      // The window counts local days: 30 days after January 3 is February 2.
      {"2027-01-04T05:30:00.000Z", "2027-02-02", 30, "America/Mexico_City", "expiring_soon"},
      {"2027-01-04T05:30:00.000Z", "2027-02-03", 30, "America/Mexico_City", "valid"},
      // Just after local midnight the new day has begun.
      {"2027-01-04T06:00:00.000Z", "2027-01-03", 30, "America/Mexico_City", "expired"},
      {"2027-01-04T05:59:59.999Z", "2027-01-03", 30, "America/Mexico_City", "expiring_soon"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(domain::expiryStatus(std::string(c.expires), *clock::parseIso(c.now), c.days, c.zone), c.status)
        << c.now << " " << c.expires << " " << c.zone;
  EXPECT_EQ(domain::expiryStatus(std::nullopt, 0, 30, city), "valid");
}

class ImpossibleDates : public SandboxSuite<ImpossibleDates> {};

TEST_F(ImpossibleDates, RequestsNamingADayThatDoesNotExistAreRefusedWithTheRoutesMessage) {
  const struct {
    const char* tail;
    int status;
    const char* message;
  } cases[] = {
      {"/inventory/movements?from=2027-02-31", 422, "El parámetro from no es una fecha válida."},
      {"/inventory/movements?to=2027-13-01", 422, "El parámetro to no es una fecha válida."},
      {"/sales?from=2027-02-29", 400, "El parámetro from no es una fecha válida."},
      {"/sales?to=2027-01-10T25:00:00Z", 400, "El parámetro to no es una fecha válida."},
      {"/appointments?from=2027-04-31T00:00:00Z&to=2027-05-02T00:00:00Z", 400, "El rango de agenda no es válido."},
  };
  for (const auto& c : cases) {
    auto r = sb().request("GET", orgPath(c.tail), std::nullopt, owner());
    EXPECT_EQ(r.status, c.status) << c.tail << " " << r.body.dump();
    EXPECT_EQ(r.body["message"], c.message) << c.tail;
  }
  // The same days exist a year later or a month earlier.
  EXPECT_EQ(sb().request("GET", orgPath("/sales?from=2028-02-29"), std::nullopt, owner()).status, 200);
  EXPECT_EQ(sb().request("GET", orgPath("/inventory/movements?to=2027-12-01"), std::nullopt, owner()).status, 200);
}

}  // namespace
}  // namespace veskar::testing
