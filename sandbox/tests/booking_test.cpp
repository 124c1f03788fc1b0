// Appointments: local days, availability from working hours and bookings, booking once
// (also when two requests race), status changes, rescheduling and deposits.
#include <atomic>
#include <thread>

#include "domain/local_time.h"
#include "sandbox_fixture.h"
#include "util/clock.h"

namespace veskar::testing {
namespace {

namespace lt = local_time;

// Drives a running sandbox over HTTP as the salon's owner and compares the replies with
// hand-computed starts, amounts and statuses. Small helpers turn a weekday and a local hour into
// the ISO instant that requests carry, and the fixture wraps the requests for availability,
// booking and status change. The suite logs in once and its tests share that token and the same
// two demo providers, so each test that books takes its own combination of weekday and weeks
// ahead. A new test should do the same, because some checks count a day's appointments or expect a
// given first free start. Two tests before the fixture exercise the local-time functions directly,
// without a server.
const std::string kSalon = demoId("org:salon");
const std::string kRoma = demoId("branch:" + kSalon + ":ROM");
const std::string kRecepcion = demoId("register:" + kSalon + ":ROM-1");
const std::string kPublico = demoId("pricelist:" + kSalon + ":PUBLICO");
const std::string kCarla = demoId("provider:" + kSalon + ":Carla Méndez");
const std::string kDiego = demoId("provider:" + kSalon + ":Diego Ruiz");
const std::string kValeria = demoId("customer:" + kSalon + ":Valeria Ortiz");
constexpr int kSalonOwner = 4;
// Minutes to add to UTC to get local time: -360 is UTC-6, so local midnight falls at 06:00Z. It is
// one fixed offset, with no daylight-saving change in any date computed here.
constexpr int kMexico = -360;
// Builds the id from the service's name, so a test needs no lookup request first. The spelling is
// part of the key: another accent or capital gives another string to derive from.
std::string service(const std::string& name) { return demoId("variant:" + kSalon + ":" + name); }
std::string salon(const std::string& tail) { return orgPath(tail, kSalon); }

// Pads with zeros to the same YYYY-MM-DD form the parser accepts, so the result can be compared
// with the test tables and sent as a query date. Ten characters and the terminator fit in the 16
// bytes.
std::string dayText(const lt::Day& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

// A day at least two days ahead that falls on `weekday`, in Mexico City.
lt::Day upcoming(int weekday, int weeksLater = 0) {
  // Counting starts from the salon's date, not the UTC one, which is already tomorrow from 18:00
  // local time on. The loop below adds at most six days, so with no extra weeks the result is two
  // to eight days ahead. Today's agenda is therefore left untouched by bookings made on these
  // days.
  std::int64_t day = lt::daysSinceEpoch(lt::dayOf(clock::nowMillis(), kMexico)) + 2;
  while (((day % 7) + 11) % 7 != weekday) ++day;
  // Noon with a zero offset turns the day number back into the same calendar date, well away from
  // either midnight. Applying the Mexico offset to a plain midnight instead would give the
  // previous day.
  return lt::dayOf((day + 7 * weeksLater) * 24LL * 3600 * 1000 + 12LL * 3600 * 1000, 0);
}

// Converts a salon wall-clock time to the UTC text the API takes: 11:15 is 675 minutes after a
// midnight at 06:00Z, which gives 17:15Z.
std::string at(const lt::Day& d, int hour, int minute = 0) {
  return clock::isoFromMillis(lt::midnightMillis(d, kMexico) + (hour * 60 + minute) * 60000LL);
}

// Sunday is 0 and Saturday 6, the same numbering `upcoming` and the working hours use. The
// rejected texts cover days that don't exist, such as 29 February in a common year, and shapes
// that are merely close: a one-digit month, a two-digit year, slashes.
TEST(LocalDays, CalendarDaysParseStrictlyAndKnowTheirWeekday) {
  struct Case {
    const char* text;
    bool valid;
    int weekday;
  };
  const Case cases[] = {
      {"2026-01-31", true, 6},  {"2026-02-28", true, 6}, {"2026-02-29", false, 0}, {"2028-02-29", true, 2},
      {"2026-12-31", true, 4},  {"2027-01-01", true, 5}, {"2026-13-01", false, 0}, {"2026-1-05", false, 0},
      {"2026-04-31", false, 0}, {"26-04-30", false, 0},  {"2026/04/30", false, 0}, {"2026-03-01", true, 0},
  };
  for (const auto& c : cases) {
    auto d = lt::parseDay(c.text);
    EXPECT_EQ(d.has_value(), c.valid) << c.text;
    // The weekday in a rejected row is a filler zero, so it is compared only when the text parsed.
    if (d) {
      EXPECT_EQ(lt::weekday(*d), c.weekday) << c.text;
    }
  }
}

TEST(LocalDays, MidnightsAndDaysOfInstantsAcrossMonthAndYearEnds) {
  struct Case {
    const char* day;
    const char* midnightUtc;  // local 00:00 in Mexico City (UTC-6)
  };
  const Case cases[] = {{"2026-01-31", "2026-01-31T06:00:00.000Z"},
                        {"2026-02-01", "2026-02-01T06:00:00.000Z"},
                        {"2026-12-31", "2026-12-31T06:00:00.000Z"},
                        {"2027-01-01", "2027-01-01T06:00:00.000Z"}};
  for (const auto& c : cases) {
    auto d = *lt::parseDay(c.day);
    // Midnight is the start of a half-open day: adding 24 hours less one millisecond stays on the
    // date, and adding the full 24 hours leaves it.
    std::int64_t midnight = lt::midnightMillis(d, kMexico);
    EXPECT_EQ(clock::isoFromMillis(midnight), c.midnightUtc) << c.day;
    // The last minute of the day still belongs to it; the next instant is the following day.
    EXPECT_EQ(dayText(lt::dayOf(midnight + 24LL * 3600 * 1000 - 1, kMexico)), c.day);
    EXPECT_NE(dayText(lt::dayOf(midnight + 24LL * 3600 * 1000, kMexico)), c.day);
    // Ninety minutes past local midnight must read 01:30. Formatting the instant without the
    // offset would give 07:30.
    EXPECT_EQ(lt::localClock(midnight + 90 * 60000, kMexico), "01:30");
  }
  struct Clock {
    const char* text;
    std::optional<int> minutes;
  };
  // 24:00 is accepted as 1440, so an interval can end exactly at midnight, while 24:01 is refused.
  // Hours need two digits, which is why 9:00 yields no value instead of 540.
  const Clock clocks[] = {
      {"09:00", 540},          {"00:00", 0},           {"24:00", 1440},         {"23:59", 1439},
      {"24:01", std::nullopt}, {"9:00", std::nullopt}, {"12:60", std::nullopt}, {"ab:cd", std::nullopt}};
  for (const auto& c : clocks) EXPECT_EQ(lt::parseClock(c.text), c.minutes) << c.text;
}

// Holds one login for the suite and builds the requests its tests share. Helpers that return a
// Response leave the status to the caller, so refusals can be tested; `book` is for setup steps
// that must succeed.
class Booking : public SandboxSuite<Booking> {
 protected:
  static void SetUpTestSuite() {
    // Hiding the base's static method means it has to be called by hand, and before the login,
    // which needs the sandbox it provides.
    SandboxSuite<Booking>::SetUpTestSuite();
    salonToken() = sandbox().login(kSalonOwner);
  }
  // The token lives in a function-local static, created on first use, because googletest builds a
  // new fixture object for each test and a plain member would not survive from one to the next.
  static std::string& salonToken() {
    static std::string token;
    return token;
  }
  const std::string& me() const { return salonToken(); }

  Response slots(const std::string& provider, const std::vector<std::string>& services, const lt::Day& day) const {
    std::string ids;
    // Ids are joined with commas into one parameter; the separator is added only once something is
    // in the text, so there is no leading comma. An empty list sends an empty value.
    for (const auto& s : services) ids += (ids.empty() ? "" : ",") + s;
    return sb().request("GET",
                        salon("/appointments/availability?branchId=" + kRoma + "&providerId=" + provider +
                              "&serviceVariantIds=" + urlEncode(ids) + "&date=" + dayText(day)),
                        std::nullopt, me());
  }

  // The default operation id is evaluated at each call, so two calls with equal data are two
  // separate bookings. Pass an id explicitly, or reuse the returned body, to send the same
  // operation again.
  json booking(const std::string& provider, const std::vector<std::string>& services, const std::string& startsAt,
               const std::string& operationId = crypto::uuid4()) const {
    return {{"operationId", operationId},    {"branchId", kRoma},    {"customerId", kValeria},
            {"providerId", provider},        {"startsAt", startsAt}, {"priceListId", kPublico},
            {"serviceVariantIds", services}, {"source", "staff"}};
  }

  // A failed booking is recorded but doesn't stop the test, since a fatal assertion can't be used
  // in a function that returns a value. The caller then goes on with the error body.
  json book(const std::string& provider, const std::vector<std::string>& services, const std::string& startsAt) const {
    auto r = sb().request("POST", salon("/appointments"), booking(provider, services, startsAt), me());
    EXPECT_EQ(r.status, 201) << r.body.dump();
    return r.body;
  }

  Response status(const std::string& id, const std::string& to) const {
    return sb().request("POST", salon("/appointments/" + id + "/status"), json{{"status", to}}, me());
  }
};

TEST_F(Booking, AvailabilityFollowsWorkingHoursDurationsAndWhoOffersTheServices) {
  struct Case {
    const char* name;
    std::string provider;
    std::vector<std::string> services;
    int weekday;
    int status;
    // Starts come every 15 minutes with both ends included: from 10:00 to 17:30 is 450 minutes, so
    // 450 / 15 + 1 = 31. For 75 minutes of service the last start is 16:45, giving 405 / 15 + 1 =
    // 28.
    std::size_t count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      // Diego works 10:00–18:00; 30 minutes every 15 fit from 10:00 to 17:30.
      {"short service", kDiego, {service("Corte de caballero")}, 1, 200, 31, "10:00", "17:30"},
      // Two services add up (45 + 30 = 75 minutes): the last start leaves room for both.
      {"two services", kDiego, {service("Corte de dama"), service("Corte de caballero")}, 2, 200, 28, "10:00", "16:45"},
      // Carla works 09:00–19:00; a 120-minute dye must end by 19:00.
      {"long service", kCarla, {service("Tinte completo")}, 3, 200, 33, "09:00", "17:00"},
      {"no hours on Sunday", kDiego, {service("Corte de caballero")}, 0, 200, 0, "", ""},
      // Carla does not cut men's hair.
      {"service not offered", kCarla, {service("Corte de dama"), service("Corte de caballero")}, 1, 422, 0, "", ""},
      // A catalog service not enabled for booking.
      {"not bookable", kCarla, {service("Peinado de evento")}, 1, 422, 0, "", ""},
  };
  for (const auto& c : cases) {
    // Three weeks ahead is a week in which no test of this suite books, so the counts are those of
    // a free day whatever order the tests run in.
    auto r = slots(c.provider, c.services, upcoming(c.weekday, 3));
    ASSERT_EQ(r.status, c.status) << c.name << " " << r.body.dump();
    if (r.status != 200) continue;
    const json& list = r.body["slots"];
    ASSERT_EQ(list.size(), c.count) << c.name;
    // An empty list has no front or back to read, so a day without hours ends here.
    if (c.count == 0) continue;
    EXPECT_EQ(list.front()["localTime"], c.first) << c.name;
    EXPECT_EQ(list.back()["localTime"], c.last) << c.name;
  }
}

// The cases run in order against one day that already holds 11:00 to 11:30. The booking at 11:30
// succeeds because a span excludes its end, and from then on it takes 11:30 out of the
// availability too.
TEST_F(Booking, ATakenStartIsRefusedAndItsSpanLeavesTheAvailability) {
  lt::Day day = upcoming(4, 4);
  std::string start = at(day, 11);
  json first = book(kDiego, {service("Corte de caballero")}, start);
  EXPECT_EQ(first["status"], "confirmed");
  EXPECT_EQ(first["total"], "150.0000");
  EXPECT_EQ(first["balanceDue"], "150.0000");

  struct Case {
    const char* name;
    std::string startsAt;
    int status;
  };
  const Case cases[] = {
      {"same start", start, 409},
      {"overlapping start", at(day, 11, 15), 409},
      {"right after", at(day, 11, 30), 201},
      {"outside hours", at(day, 8), 409},
  };
  for (const auto& c : cases) {
    auto r = sb().request("POST", salon("/appointments"), booking(kDiego, {service("Corte de caballero")}, c.startsAt),
                          me());
    EXPECT_EQ(r.status, c.status) << c.name << " " << r.body.dump();
    if (c.status == 409) {
      // One message serves a taken start and a start outside working hours alike, so 08:00 is
      // answered like an overlap.
      EXPECT_EQ(r.body["message"], "El horario ya no está disponible. Elige otro horario.");
    }
  }
  auto free = slots(kDiego, {service("Corte de caballero")}, day);
  for (const auto& s : free.body["slots"]) {
    EXPECT_NE(s["localTime"], "11:00");
    EXPECT_NE(s["localTime"], "11:30");
  }
  // Cancelling gives the time back.
  ASSERT_EQ(status(first["id"], "cancelled").status, 200);
  // The 11:30 booking is still there, so the returned gap before it is exactly the 30 minutes the
  // service needs.
  auto again = slots(kDiego, {service("Corte de caballero")}, day);
  bool back = false;
  for (const auto& s : again.body["slots"]) back = back || s["localTime"] == "11:00";
  EXPECT_TRUE(back);
}

TEST_F(Booking, TwoRequestsRacingForOneStartBookItOnce) {
  lt::Day day = upcoming(5, 4);
  // The rounds use 12:00, 13:00 and 14:00, far enough apart for a 45-minute manicure, so each
  // starts from a free span.
  for (int round = 0; round < 3; ++round) {
    std::string start = at(day, 12 + round);
    std::atomic<int> created{0}, refused{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < 4; ++i)
      racers.emplace_back([&] {
        // Each thread builds its own body and so gets its own operation id. With a shared id the
        // losers could be answered as repeats of the first booking, and the race for the time
        // would not be tested.
        auto r = sb().request("POST", salon("/appointments"), booking(kCarla, {service("Manicure")}, start), me());
        if (r.status == 201) ++created;
        if (r.status == 409) ++refused;
      });
    for (auto& t : racers) t.join();
    // One created and three refused account for the four requests, so an answer with another
    // status, such as a server error, fails the round. The counters are read after the joins, when
    // no thread is still writing.
    EXPECT_EQ(created.load(), 1) << start;
    EXPECT_EQ(refused.load(), 3) << start;
  }
}

TEST_F(Booking, ARepeatedBookingAnswersTheFirstAndChangedDataIsAConflict) {
  lt::Day day = upcoming(1, 5);
  std::string op = crypto::uuid4();
  json body = booking(kDiego, {service("Corte de dama")}, at(day, 13), op);
  // The fault header makes the reply go missing, which the client sees as status 0. The booking
  // has nevertheless been stored, as the `replayed` flag on the retry shows.
  auto lost = sb().request("POST", salon("/appointments"), body, me(), {{"x-veskar-fault", "drop-reply"}});
  EXPECT_EQ(lost.status, 0);
  auto retry = sb().request("POST", salon("/appointments"), body, me());
  ASSERT_EQ(retry.status, 201) << retry.body.dump();
  EXPECT_TRUE(retry.body["replayed"].get<bool>());
  auto list = sb().request("GET",
                           salon("/appointments?branchId=" + kRoma + "&providerId=" + kDiego +
                                 "&from=" + urlEncode(at(day, 0)) + "&to=" + urlEncode(at(day, 23))),
                           std::nullopt, me());
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["data"].size(), 1u);
  EXPECT_EQ(list.body["data"][0]["id"], retry.body["id"]);
  // The body keeps its operation id while 15:00 is free on that day, so the 409 comes from reusing
  // the id with other data and not from a taken time.
  body["startsAt"] = at(day, 15);
  EXPECT_EQ(sb().request("POST", salon("/appointments"), body, me()).status, 409);
}

TEST_F(Booking, BookingInputIsChecked) {
  lt::Day day = upcoming(2, 5);
  struct Case {
    const char* name;
    json change;
    const char* message;
  };
  const Case cases[] = {
      {"nobody", {{"customerId", nullptr}, {"walkInName", "  "}}, "Selecciona un cliente o captura un nombre."},
      {"repeated service",
       {{"serviceVariantIds", {service("Corte de dama"), service("Corte de dama")}}},
       "No repitas servicios."},
  };
  for (const auto& c : cases) {
    json body = booking(kDiego, {service("Corte de dama")}, at(day, 10));
    // Each case overwrites a few fields of an otherwise valid booking, so the expected message can
    // be traced to that change. A walk-in name of two blanks counts as no name.
    body.update(c.change);
    auto r = sb().request("POST", salon("/appointments"), body, me());
    EXPECT_EQ(r.status, 400) << c.name;
    EXPECT_EQ(r.body["message"], c.message) << c.name;
  }
  // This uses the same 10:00 as the refused cases; its 201 also shows that they reserved nothing.
  json walkIn = booking(kDiego, {service("Corte de dama")}, at(day, 10));
  walkIn["customerId"] = nullptr;
  walkIn["walkInName"] = "Andrea Sosa";
  walkIn["source"] = "walk_in";
  auto r = sb().request("POST", salon("/appointments"), walkIn, me());
  ASSERT_EQ(r.status, 201) << r.body.dump();
  EXPECT_EQ(r.body["customerName"], "Andrea Sosa");
  EXPECT_TRUE(r.body["customerId"].is_null());
  EXPECT_EQ(r.body["timezone"], "America/Mexico_City");
  EXPECT_EQ(r.body["serviceNames"], json::array({"Corte de dama"}));
}

// Steps of a case act on one appointment in sequence, and a refused step leaves the status as it
// was: after the 409 for going back to `confirmed`, the visit still moves from `checked_in` to
// `in_progress`. Reordering steps changes the expected codes.
TEST_F(Booking, StatusesMoveForwardAndFinalOnesStay) {
  lt::Day day = upcoming(3, 6);
  struct Step {
    const char* to;
    int status;
  };
  struct Case {
    const char* name;
    const char* initial;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the whole visit",
       "confirmed",
       {{"checked_in", 200},
        {"confirmed", 409},
        {"in_progress", 200},
        {"checked_in", 409},
        {"completed", 200},
        {"cancelled", 409},
        {"no_show", 409}}},
      {"pending skips no further than arrival",
       "pending",
       {{"in_progress", 409}, {"completed", 409}, {"no_show", 200}, {"confirmed", 409}}},
      {"confirmed straight to completed", "confirmed", {{"completed", 200}, {"in_progress", 409}}},
      {"cancelled mid-service", "confirmed", {{"in_progress", 200}, {"cancelled", 200}, {"completed", 409}}},
      {"asking again is harmless", "confirmed", {{"checked_in", 200}, {"checked_in", 200}}},
  };
  int hour = 9;
  for (const auto& c : cases) {
    // Each case takes the next hour, from 09:00 to 13:00, so its 45-minute appointment can't
    // collide with those of earlier cases, some of which keep their time.
    json a = book(kCarla, {service("Manicure")}, at(day, hour++));
    // Staff bookings here start out `confirmed`, so the pending state is written straight to the
    // table.
    if (std::string(c.initial) == "pending")
      runSql(sb(), "UPDATE appointments SET status = 'pending' WHERE id = '" + a["id"].get<std::string>() + "'");
    for (const auto& s : c.steps) {
      auto r = status(a["id"], s.to);
      EXPECT_EQ(r.status, s.status) << c.name << " → " << s.to << " " << r.body.dump();
    }
  }
}

TEST_F(Booking, RescheduleMovesTheTimeAndFreesTheOldStart) {
  lt::Day day = upcoming(4, 6);
  json a = book(kDiego, {service("Corte de dama")}, at(day, 10));
  json other = book(kDiego, {service("Corte de caballero")}, at(day, 14));
  json move = {
      {"operationId", crypto::uuid4()}, {"branchId", kRoma}, {"providerId", kDiego}, {"startsAt", at(day, 14)}};
  auto taken = sb().request("POST", salon("/appointments/" + a["id"].get<std::string>() + "/reschedule"), move, me());
  EXPECT_EQ(taken.status, 409);
  // A new id for each attempt makes it an operation of its own; otherwise a changed start could be
  // judged against the earlier request.
  move["operationId"] = crypto::uuid4();
  move["startsAt"] = at(day, 16);
  auto moved = sb().request("POST", salon("/appointments/" + a["id"].get<std::string>() + "/reschedule"), move, me());
  ASSERT_EQ(moved.status, 200) << moved.body.dump();
  EXPECT_EQ(moved.body["startsAt"], at(day, 16));
  auto free = slots(kDiego, {service("Corte de dama")}, day);
  // Diego's day opens at 10:00, so the first slot can be 10:00 only if the move released the old
  // span of 10:00 to 10:45.
  EXPECT_EQ(free.body["slots"][0]["localTime"], "10:00");
  // Moving within its own span is allowed: the appointment does not block itself.
  move["operationId"] = crypto::uuid4();
  move["startsAt"] = at(day, 16, 15);
  EXPECT_EQ(
      sb().request("POST", salon("/appointments/" + a["id"].get<std::string>() + "/reschedule"), move, me()).status,
      200);
}

TEST_F(Booking, ACashDepositMovesTheOpenSessionOnceEvenAfterALostReply) {
  auto open = sb().request(
      "POST", salon("/cash/open"),
      json{{"operationId", crypto::uuid4()}, {"branchId", kRoma}, {"registerId", kRecepcion}, {"openingAmount", "200"}},
      me());
  ASSERT_EQ(open.status, 201) << open.body.dump();
  std::string session = open.body["id"];
  // Asks the server anew at each call, so its value reflects the deposits made up to that point.
  auto expected = [&] {
    auto r = sb().request("GET", salon("/cash/current?registerId=" + kRecepcion), std::nullopt, me());
    return r.body["expectedCash"].get<std::string>();
  };
  lt::Day day = upcoming(5, 6);
  json a = book(kCarla, {service("Tinte completo")}, at(day, 9));
  std::string path = salon("/appointments/" + a["id"].get<std::string>() + "/payments");

  struct Case {
    const char* name;
    json body;
    int status;
    const char* message;
  };
  const Case refusals[] = {
      {"cash without session",
       {{"amount", "100"}, {"paymentMethod", "cash"}},
       400,
       "El anticipo en efectivo requiere sesión de caja."},
      {"card with session",
       {{"amount", "100"}, {"paymentMethod", "card"}, {"cashSessionId", session}},
       400,
       "Sólo efectivo se vincula a caja."},
      {"zero", {{"amount", "0"}, {"paymentMethod", "card"}}, 400, "El importe debe ser positivo."},
      {"above the balance",
       {{"amount", "900.01"}, {"paymentMethod", "card"}},
       422,
       "El anticipo excede el saldo de la cita."},
  };
  // None of these refusals may change the appointment or the till. The dye costs 900, so 900.01 is
  // over by the smallest step of a cent, and the check after the loop still finds the opening 200.
  for (const auto& c : refusals) {
    json body = c.body;
    body["operationId"] = crypto::uuid4();
    auto r = sb().request("POST", path, body, me());
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.body["message"], c.message) << c.name;
  }
  EXPECT_EQ(expected(), "200.0000");

  // The 250 is sent twice under one id but counts once: the till goes from 200 to 450, not 700,
  // and the balance from 900 to 650.
  json deposit = {
      {"operationId", crypto::uuid4()}, {"amount", "250"}, {"paymentMethod", "cash"}, {"cashSessionId", session}};
  auto lost = sb().request("POST", path, deposit, me(), {{"x-veskar-fault", "drop-reply"}});
  EXPECT_EQ(lost.status, 0);
  auto retry = sb().request("POST", path, deposit, me());
  ASSERT_EQ(retry.status, 200) << retry.body.dump();
  EXPECT_TRUE(retry.body["replayed"].get<bool>());
  EXPECT_EQ(retry.body["depositTotal"], "250.0000");
  EXPECT_EQ(retry.body["balanceDue"], "650.0000");
  EXPECT_EQ(expected(), "450.0000");

  json card = {{"operationId", crypto::uuid4()}, {"amount", "100"}, {"paymentMethod", "card"}, {"reference", "T-1"}};
  auto paid = sb().request("POST", path, card, me());
  ASSERT_EQ(paid.status, 200);
  EXPECT_EQ(paid.body["balanceDue"], "550.0000");
  // A card deposit lowers the balance by 100, to 550, but leaves the expected cash at 450, since
  // it isn't tied to the session.
  EXPECT_EQ(expected(), "450.0000");

  // A cancelled appointment takes no more deposits.
  ASSERT_EQ(status(a["id"], "cancelled").status, 200);
  // With the previous id this would be a repeat of a deposit already accepted; a new one makes the
  // cancelled status the thing being tested.
  card["operationId"] = crypto::uuid4();
  EXPECT_EQ(sb().request("POST", path, card, me()).status, 409);
}

// Works on a provider created here, so setting hours and blocking time doesn't alter the days of
// Carla and Diego that other tests count on. The same valid input is used for the refusals, one
// change at a time, and then for the creation.
TEST_F(Booking, ProvidersAndTheirHoursAreChecked) {
  json input = {{"displayName", "Mónica Paz"},
                {"branchIds", {kRoma}},
                {"services", {{{"serviceVariantId", service("Manicure")}}}},
                {"color", "#AA00CC"}};
  struct Case {
    const char* name;
    json change;
    const char* message;
  };
  const Case cases[] = {
      {"repeated branch", {{"branchIds", {kRoma, kRoma}}}, "No repitas sucursales."},
      {"repeated service",
       {{"services", {{{"serviceVariantId", service("Manicure")}}, {{"serviceVariantId", service("Manicure")}}}}},
       "No repitas servicios."},
      {"colour", {{"color", "purple"}}, "El color debe ser # y seis dígitos hexadecimales."},
  };
  for (const auto& c : cases) {
    json body = input;
    body.update(c.change);
    auto r = sb().request("POST", salon("/providers"), body, me());
    EXPECT_EQ(r.status, 400) << c.name;
    EXPECT_EQ(r.body["message"], c.message) << c.name;
  }
  auto created = sb().request("POST", salon("/providers"), input, me());
  ASSERT_EQ(created.status, 201) << created.body.dump();
  std::string id = created.body["id"];
  std::string hours = salon("/providers/" + id + "/working-hours");
  const Case hourCases[] = {
      {"clock", {{"startsAtLocal", "9:00"}}, "Usa hora HH:mm."},
      {"order", {{"startsAtLocal", "18:00"}, {"endsAtLocal", "09:00"}}, "El inicio debe ser anterior al fin."},
  };
  for (const auto& c : hourCases) {
    // Starts as a valid Tuesday interval, and the case replaces one or both of its ends, so the
    // weekday and branch can't be the cause of the refusal.
    json interval = {{"weekday", 2}, {"startsAtLocal", "09:00"}, {"endsAtLocal", "11:00"}};
    interval.update(c.change);
    auto r = sb().request("PUT", hours, json{{"branchId", kRoma}, {"intervals", {interval}}}, me());
    EXPECT_EQ(r.status, 400) << c.name;
    EXPECT_EQ(r.body["message"], c.message) << c.name;
  }
  json interval = {{"weekday", 2}, {"startsAtLocal", "09:00"}, {"endsAtLocal", "11:00"}};
  ASSERT_EQ(sb().request("PUT", hours, json{{"branchId", kRoma}, {"intervals", {interval}}}, me()).status, 200);
  // Tuesday is weekday 2, the one day for which hours were set above; another weekday would have
  // no slots.
  lt::Day tuesday = upcoming(2, 7);
  auto free = slots(id, {service("Manicure")}, tuesday);
  ASSERT_EQ(free.status, 200);
  EXPECT_EQ(free.body["slots"].size(), 6u);  // 09:00 … 10:15
  // A time block takes its hours out of the day.
  auto block = sb().request(
      "POST", salon("/providers/" + id + "/time-blocks"),
      json{{"branchId", kRoma}, {"startsAt", at(tuesday, 9)}, {"endsAt", at(tuesday, 10)}, {"type", "meal"}}, me());
  ASSERT_EQ(block.status, 201) << block.body.dump();
  // With 09:00 to 10:00 blocked, a 45-minute manicure that must end by 11:00 can start at 10:00 or
  // 10:15, so two of the six starts remain.
  free = slots(id, {service("Manicure")}, tuesday);
  ASSERT_EQ(free.body["slots"].size(), 2u);
  EXPECT_EQ(free.body["slots"][0]["localTime"], "10:00");
}

// The first request puts the end an hour before the start. The second covers today from midnight
// to midnight and relies on the demo appointments, because this suite books at least two days
// ahead.
TEST_F(Booking, TheAgendaAsksForAValidRangeAndTheSalonStartsWithToday) {
  auto bad = sb().request(
      "GET", salon("/appointments?from=" + urlEncode(at(upcoming(1), 10)) + "&to=" + urlEncode(at(upcoming(1), 9))),
      std::nullopt, me());
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body["message"], "El rango de agenda no es válido.");
  lt::Day today = lt::dayOf(clock::nowMillis(), kMexico);
  std::int64_t midnight = lt::midnightMillis(today, kMexico);
  auto list =
      sb().request("GET",
                   salon("/appointments?branchId=" + kRoma + "&from=" + urlEncode(clock::isoFromMillis(midnight)) +
                         "&to=" + urlEncode(clock::isoFromMillis(midnight + 24LL * 3600 * 1000))),
                   std::nullopt, me());
  ASSERT_EQ(list.status, 200);
  std::set<std::string> statuses;
  for (const auto& a : list.body["data"]) statuses.insert(a["status"].get<std::string>());
  // A lower bound, so further demo appointments for today don't break the test as long as the
  // three statuses below are among them.
  EXPECT_GE(list.body["data"].size(), 3u);
  EXPECT_TRUE(statuses.count("pending") && statuses.count("confirmed") && statuses.count("checked_in"));
  auto services = sb().request("GET", salon("/booking/services"), std::nullopt, me());
  ASSERT_EQ(services.status, 200);
  ASSERT_TRUE(services.body.is_array());
  EXPECT_EQ(services.body.size(), 5u);  // the goods are not services
}

}  // namespace
}  // namespace veskar::testing
