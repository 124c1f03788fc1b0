// Reports against a running sandbox: figures of a small fixed set of sales worked out by
// hand, the local-day cut, query checks, CSV export; and the period rules on their own.
#include "domain/reports/query.h"
#include "domain/reports/table.h"
#include "sandbox_fixture.h"
#include "util/clock.h"

namespace veskar::testing {
namespace {

// Demo variants are named by their product ("Única" is the combination's title, not part of the name).
const std::string kLeche = variantOf("Leche entera 1 L");
const std::string kAgua = variantOf("Agua natural 1 L");

// Quantity and total are decimal strings with four places, such as "2.0000", and go into the sale
// document unchanged.
struct Line {
  std::string variant, product, quantity, total;
};

// A sale as the counter stores it, written straight to the database so that its time and
// figures are exactly the ones the expectations below were worked out from.
std::string saleSql(const std::string& id, const std::string& status, const std::string& completedAt,
                    const std::string& total, const std::string& discount, const std::vector<Line>& lines) {
  // The document repeats what the row's own columns hold and adds the discount and the lines.
  // Amounts stay decimal strings here, while the total column takes an integer.
  json doc{{"id", id},
           {"registerId", kCaja1},
           {"completedByUserId", nullptr},
           {"createdByUserId", demoId("user:owner")},
           {"subtotal", total},
           {"discountTotal", discount},
           {"taxTotal", "0.0000"},
           {"total", total},
           {"lines", json::array()}};
  // The line total serves as gross, net and total amount, and both line discounts are zero. A
  // sale's discount therefore exists only in discountTotal, the one place the 10.0000 expected by
  // the summary test can come from.
  for (const auto& l : lines)
    doc["lines"].push_back({{"variantId", l.variant},
                            {"productName", l.product},
                            {"variantName", "Default"},
                            {"baseQuantity", l.quantity},
                            {"grossAmount", l.total},
                            {"discountAmount", "0.0000"},
                            {"promotionDiscountAmount", "0.0000"},
                            {"netAmount", l.total},
                            {"totalAmount", l.total}});
  // The column holds ten-thousandths as an integer, so dropping the point converts the string:
  // "100.0000" becomes 1000000. This relies on exactly four decimals. Without a point, find gives
  // npos and erase throws std::out_of_range.
  std::string fixed = total;
  fixed.erase(fixed.find('.'), 1);
  // An empty completedAt becomes an unquoted SQL NULL. created_at then falls back to a moment
  // inside the tested period, so a sale that was never completed still has a creation date that a
  // wrong filter could pick up.
  std::string done = completedAt.empty() ? "NULL" : "'" + completedAt + "'";
  return "INSERT INTO sales(id, org_id, branch_id, status, folio, cashier_name, total, created_at, completed_at, doc) "
         "VALUES('" +
         id + "','" + kOrgA + "','" + kCentro + "','" + status + "','T-" + id.substr(0, 4) + "','Cajero de prueba'," +
         fixed + ",'" + (completedAt.empty() ? "2025-03-10T16:00:00.000Z" : completedAt) + "'," + done + ",'" +
         doc.dump() + "')";
}

// The amount is already in ten-thousandths: "700000" is 70.0000. Each payment carries the same
// timestamp, which is 18:00 on the 9th in Mexico City and so outside the tested period. The
// payment figures can only come out right if the sale's date decides. The values are positional
// and must follow the table's column order.
std::string paymentSql(const std::string& saleId, const std::string& method, const char* amount) {
  return "INSERT INTO sale_payments VALUES('" + crypto::uuid4() + "','" + saleId + "','" + kOrgA + "',NULL,'" + method +
         "'," + amount + ",'2025-03-10T00:00:00.000Z')";
}

// The sales are inserted once for the whole suite and the tests share them, so a test that added
// or changed a sale would upset the figures the others expect.
class Reports : public SandboxSuite<Reports> {
 protected:
  static void SetUpTestSuite() {
    // This static method hides the base one and googletest calls only this one, so the base setup
    // has to be called here, before sandbox() is used.
    SandboxSuite::SetUpTestSuite();
    const Sandbox& s = sandbox();
    const std::string s1 = crypto::uuid4(), s2 = crypto::uuid4(), s3 = crypto::uuid4(), s4 = crypto::uuid4(),
                      s5 = crypto::uuid4(), s6 = crypto::uuid4();
    // Mexico City is UTC-6 all year: local day 2025-03-10 runs from 06:00Z to 06:00Z next day.
    // 09:00 local, split between cash and card, 10 of discount.
    runSql(s, saleSql(s1, "completed", "2025-03-10T15:00:00.000Z", "100.0000", "10.0000",
                      {{kLeche, "Leche entera 1 L", "2.0000", "60.0000"},
                       {kAgua, "Agua natural 1 L", "1.0000", "40.0000"}}));
    // Payments must add up to the sale's total: 70 in cash and 30 by card make the 100 of this
    // sale.
    runSql(s, paymentSql(s1, "cash", "700000"));
    runSql(s, paymentSql(s1, "card", "300000"));
    // 23:30 local on the 10th, already the 11th in UTC.
    runSql(s, saleSql(s2, "completed", "2025-03-11T05:30:00.000Z", "50.0000", "0.0000",
                      {{kLeche, "Leche entera 1 L", "1.0000", "50.0000"}}));
    runSql(s, paymentSql(s2, "card", "500000"));
    // Cancelled: never counts.
    runSql(s, saleSql(s3, "cancelled", "", "999.0000", "0.0000", {{kLeche, "Leche entera 1 L", "9.0000", "999.0000"}}));
    // Noon on the 11th.
    runSql(s, saleSql(s4, "completed", "2025-03-11T18:00:00.000Z", "30.0000", "0.0000",
                      {{kLeche, "Leche entera 1 L", "1.0000", "30.0000"}}));
    runSql(s, paymentSql(s4, "cash", "300000"));
    // Previous equivalent period (the 8th and 9th).
    runSql(s, saleSql(s5, "completed", "2025-03-09T12:00:00.000Z", "40.0000", "0.0000",
                      {{kAgua, "Agua natural 1 L", "1.0000", "40.0000"}}));
    // Midnight local of the 12th: outside the period.
    runSql(s, saleSql(s6, "completed", "2025-03-12T06:00:00.000Z", "70.0000", "0.0000",
                      {{kAgua, "Agua natural 1 L", "1.0000", "70.0000"}}));
  }

  // The query is appended to a URL that already has parameters, so it must start with "&". A
  // status other than 200 is recorded without stopping the test, and the body is returned anyway,
  // which is why callers assert the row count before indexing rows.
  json report(const std::string& id, const std::string& query = "") const {
    auto r = sb().request("GET", orgPath("/reports/" + id + "?period=custom&from=2025-03-10&to=2025-03-11" + query),
                          std::nullopt, owner());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body;
  }

  // Gives JSON null when no entry has the key. Callers can check is_object(), or index the result
  // directly, in which case a missing figure shows up as a failed comparison.
  static json kpi(const json& body, const std::string& key) {
    for (const auto& k : body["kpis"])
      if (k["key"] == key) return k;
    return nullptr;
  }
};

// The period holds three completed sales: 100 + 50 + 30 = 180 net, an average of 60, and 2 + 1 + 1
// + 1 = 5 units. The two days before hold one sale of 40 with one unit, so net changes by (180 -
// 40) / 40 = 350 %.
TEST_F(Reports, SummaryCountsCompletedSalesOfTheLocalDays) {
  json body = report("summary");
  EXPECT_EQ(body["report"], "summary");
  EXPECT_EQ(body["period"]["localFrom"], "2025-03-10");
  EXPECT_EQ(body["period"]["localTo"], "2025-03-11");
  EXPECT_EQ(body["period"]["from"], "2025-03-10T06:00:00.000Z");
  // The end is inclusive, one millisecond before local midnight. The sale completed at exactly
  // 06:00:00.000Z on the 12th therefore falls outside.
  EXPECT_EQ(body["period"]["to"], "2025-03-12T05:59:59.999Z");
  EXPECT_EQ(body["period"]["timezone"], "America/Mexico_City");
  EXPECT_EQ(body["previousPeriod"]["localFrom"], "2025-03-08");
  EXPECT_EQ(body["previousPeriod"]["localTo"], "2025-03-09");
  EXPECT_EQ(body["currency"], "MXN");

  struct Case {
    const char* key;
    const char* value;
    const char* previous;
    // Held as json so that a case can expect null: discounts went from 0 to 10, and a change from
    // zero has no percentage.
    json change;
  };
  for (const Case& c : std::vector<Case>{{"net", "180.0000", "40.0000", "350.00"},
                                         {"tickets", "3", "1", "200.00"},
                                         {"averageTicket", "60.0000", "40.0000", "50.00"},
                                         {"units", "5.0000", "1.0000", "400.00"},
                                         {"discounts", "10.0000", "0.0000", nullptr}}) {
    json k = kpi(body, c.key);
    ASSERT_TRUE(k.is_object()) << c.key;
    EXPECT_EQ(k["value"], c.value) << c.key;
    EXPECT_EQ(k["previousValue"], c.previous) << c.key;
    EXPECT_EQ(k["changePercent"], c.change) << c.key;
    EXPECT_EQ(k["basis"], "period") << c.key;
  }
  // Receivables are marked as a current figure, not one of the period, hence the check outside the
  // loop.
  EXPECT_EQ(kpi(body, "receivables")["basis"], "current");
}

TEST_F(Reports, SalesGroupedByDayHourAndPaymentMethod) {
  // The 10th gets 100 + 50 because the second sale was completed at 23:30 local time. Cutting the
  // days in UTC would give 100 and 80 instead.
  json days = report("sales", "&groupBy=day&sortBy=label&sortDirection=asc");
  ASSERT_EQ(days["rows"].size(), 2u) << days.dump();
  EXPECT_EQ(days["rows"][0]["label"], "2025-03-10");
  EXPECT_EQ(days["rows"][0]["tickets"], "2");
  EXPECT_EQ(days["rows"][0]["net"], "150.0000");
  EXPECT_EQ(days["rows"][1]["label"], "2025-03-11");
  EXPECT_EQ(days["rows"][1]["net"], "30.0000");

  // Labels are local hours with the minutes dropped: 15:00Z gives 09:00, 18:00Z gives 12:00 and
  // 05:30Z gives 23:00. Hours without sales get no row.
  json hours = report("sales", "&groupBy=hour&sortBy=label&sortDirection=asc");
  std::vector<std::string> labels;
  for (const auto& r : hours["rows"]) labels.push_back(r["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"09:00", "12:00", "23:00"}));

  // Cash is 70 + 30 and card is 30 + 50. The split sale counts as a ticket under both methods, so
  // the tickets add up to 4 for 3 sales. Whole rows are compared, so an extra column in this
  // grouping would fail the test.
  json methods = report("sales", "&groupBy=payment_method&sortBy=payments&sortDirection=desc");
  ASSERT_EQ(methods["rows"].size(), 2u);
  EXPECT_EQ(methods["rows"][0], (json{{"label", "cash"}, {"tickets", "2"}, {"payments", "100.0000"}}));
  EXPECT_EQ(methods["rows"][1], (json{{"label", "card"}, {"tickets", "2"}, {"payments", "80.0000"}}));

  // The filter selects sales, not payment amounts: the split sale enters with its full 100, giving
  // 100 + 50 and not the 80 paid by card.
  json cashOnly = report("summary", "&paymentMethod=card");
  EXPECT_EQ(kpi(cashOnly, "net")["value"], "150.0000");  // the sales that used a card
}

TEST_F(Reports, ProductsSearchSortAndPaging) {
  // Milk sold 2 + 1 + 1 units for 60 + 50 + 30 in three sales, and water sold once for 40. The
  // stored lines name the variant "Default", so the "Única" in the label has to come from
  // somewhere other than the sale.
  json all = report("products", "&groupBy=variant&sortBy=units&sortDirection=desc");
  ASSERT_EQ(all["rows"].size(), 2u) << all.dump();
  EXPECT_EQ(all["rows"][0]["label"], "Leche entera 1 L · Única");
  EXPECT_EQ(all["rows"][0]["units"], "4.0000");
  EXPECT_EQ(all["rows"][0]["revenue"], "140.0000");
  EXPECT_EQ(all["rows"][0]["tickets"], "3");
  EXPECT_EQ(all["rows"][1]["revenue"], "40.0000");

  // The search ignores surrounding spaces and letter case: " agua " finds "Agua natural 1 L".
  json found = report("products", "&search=%20agua%20");
  ASSERT_EQ(found["rows"].size(), 1u);
  EXPECT_EQ(found["rows"][0]["label"], "Agua natural 1 L · Única");
  EXPECT_EQ(found["totalRows"], 1);

  // Ascending revenue puts water (40) on page 1 and milk (140) on page 2. totalRows still counts
  // both rows, not just those on the page.
  json second = report("products", "&pageSize=1&page=2&sortBy=revenue&sortDirection=asc");
  EXPECT_EQ(second["totalRows"], 2);
  ASSERT_EQ(second["rows"].size(), 1u);
  EXPECT_EQ(second["rows"][0]["label"], "Leche entera 1 L · Única");
  EXPECT_EQ(second["page"], 2);
}

TEST_F(Reports, QueryMistakesAreExplained) {
  struct Case {
    const char* query;
    const char* message;
  };
  // Each query holds one mistake, and the message must match to the letter. 2025-02-30 is well
  // formed but not a calendar date, and 1.23456 has one decimal more than the four used for
  // quantities. Cases without a period must reach their own error, so leaving it out is not a
  // mistake in itself.
  for (const Case& c : std::vector<Case>{
           {"period=custom&from=2025-03-10", "El periodo personalizado requiere ambas fechas."},
           {"period=today&from=2025-03-10", "Las fechas sólo se aceptan para el periodo personalizado."},
           {"period=custom&from=2025-03-12&to=2025-03-10", "La fecha inicial debe ser anterior o igual a la final."},
           {"period=custom&from=2025-02-30&to=2025-03-10", "La fecha inicial no es válida."},
           {"period=decade", "El periodo no es válido."},
           {"pageSize=101", "El parámetro pageSize debe estar entre 1 y 100."},
           {"slowDays=0", "El parámetro slowDays debe estar entre 1 y 3650."},
           {"slowUnits=1.23456", "Las unidades deben ser cero o un número positivo."},
           {"sortBy=1abc", "La columna para ordenar no es válida."},
           {"branchId=centro", "El filtro branchId no es un identificador válido."},
           {"colour=red", "El parámetro colour no se reconoce."}}) {
    auto r = sb().request("GET", orgPath(std::string("/reports/sales?") + c.query), std::nullopt, owner());
    EXPECT_EQ(r.status, 422) << c.query;
    EXPECT_EQ(r.body["message"], c.message) << c.query;
  }
  // An unknown report name is a missing resource, 404, unlike the 422 for a bad parameter.
  EXPECT_EQ(sb().request("GET", orgPath("/reports/weather"), std::nullopt, owner()).status, 404);
}

TEST_F(Reports, ExportWritesEveryMatchingRowAsCsv) {
  // A plain HTTP client is used because the test needs the response headers and the body as raw
  // text.
  httplib::Client cli("127.0.0.1", sb().port());
  // pageSize=1 is sent on purpose: both days must still be written, so the export ignores paging
  // while keeping the grouping and sorting.
  auto r = cli.Get(orgPath("/reports/sales/export?period=custom&from=2025-03-10&to=2025-03-11&groupBy=day&sortBy=label"
                           "&sortDirection=asc&pageSize=1"),
                   {{"authorization", "Bearer " + owner()}});
  // The result is empty when the connection fails, so this must stop the test before r is
  // dereferenced.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("content-type"), "text/csv; charset=utf-8");
  EXPECT_NE(r->get_header_value("content-disposition").find("VESKAR-sales-2025-03-10-2025-03-11.csv"),
            std::string::npos);
  // Rows end in CRLF, the last one included. The average for the 10th is 150 / 2 = 75, and its
  // units are 2 + 1 + 1 = 4.
  EXPECT_EQ(r->body,
            "Día,Tickets,Ventas netas,Ticket promedio,Unidades,Descuentos\r\n"
            "2025-03-10,2,150.0000,75.0000,4.0000,10.0000\r\n"
            "2025-03-11,1,30.0000,30.0000,1.0000,0.0000\r\n");
}

TEST_F(Reports, CashierWithoutReportPermissionsIsRefused) {
  // The login itself succeeds, so the 403 is about permissions and not about a missing session.
  std::string cashier = sb().login(kCashier);
  EXPECT_EQ(sb().request("GET", orgPath("/reports/summary"), std::nullopt, cashier).status, 403);
}

TEST_F(Reports, OptionsAreCappedAtFiftyWithMore) {
  // Starting at 100 gives every name a three-digit number, 100 to 154, so a search for one number
  // matches a single brand.
  for (int i = 0; i < 55; ++i)
    runSql(sb(), "INSERT INTO brands VALUES('" + crypto::uuid4() + "','" + kOrgA + "','Marca de prueba " +
                     std::to_string(100 + i) + "','active')");
  // The search text is common to all 55 brands, five more than the cap, so hasMore has to be true.
  auto many =
      sb().request("GET", orgPath("/reports/options?dimension=brand&search=de%20prueba"), std::nullopt, owner());
  ASSERT_EQ(many.status, 200) << many.body.dump();
  EXPECT_EQ(many.body["data"].size(), 50u);
  EXPECT_EQ(many.body["hasMore"], true);
  auto one =
      sb().request("GET", orgPath("/reports/options?dimension=brand&search=prueba%20154"), std::nullopt, owner());
  ASSERT_EQ(one.body["data"].size(), 1u);
  EXPECT_EQ(one.body["data"][0]["label"], "Marca de prueba 154");
  EXPECT_EQ(one.body["hasMore"], false);
  EXPECT_EQ(sb().request("GET", orgPath("/reports/options?dimension=planet"), std::nullopt, owner()).status, 422);
}

// The period rules alone: presets on a given local day, and where local days start.
TEST(ReportPeriods, PresetsCoverTheLocalDays) {
  using namespace reports;
  // On a Sunday, a week starting on Monday reaches back six days, to the 9th. One starting on
  // Sunday would begin on the 15th itself, so this day tells the two rules apart.
  const Day today = *parseDay("2026-03-15");  // a Sunday
  struct Case {
    const char* period;
    const char* from;
    const char* to;
  };
  // last7 and last30 include today: the 9th to the 15th is 7 days, and 14 February to 15 March is
  // 15 + 15 = 30. No preset runs past today, so month stops at the 15th.
  for (const Case& c : std::vector<Case>{{"today", "2026-03-15", "2026-03-15"},
                                         {"yesterday", "2026-03-14", "2026-03-14"},
                                         {"week", "2026-03-09", "2026-03-15"},
                                         {"month", "2026-03-01", "2026-03-15"},
                                         {"last7", "2026-03-09", "2026-03-15"},
                                         {"last30", "2026-02-14", "2026-03-15"}}) {
    Query q;
    q.period = c.period;
    DayRange d = presetDays(q, today);
    EXPECT_EQ(formatDay(d.from), c.from) << c.period;
    EXPECT_EQ(formatDay(d.to), c.to) << c.period;
  }
  // The previous period has the same number of days and ends the day before, regardless of
  // calendar months. The 31 days of March 2024 are preceded by 29 days of February, a leap year,
  // and the last 2 of January.
  DayRange prev = previousDays({*parseDay("2024-03-01"), *parseDay("2024-03-31")});
  EXPECT_EQ(formatDay(prev.from), "2024-01-30");
  EXPECT_EQ(formatDay(prev.to), "2024-02-29");
}

TEST(ReportPeriods, LocalDaysStartAtTheZonesMidnight) {
  using namespace reports;
  struct Case {
    const char* zone;
    const char* nowUtc;
    const char* localDay;
    const char* dayStartsUtc;
  };
  // Most instants lie just before local midnight, where a wrong offset changes the day: 05:30Z in
  // July is 23:30 on 30 June at UTC-6, but would be 1 July at UTC-5. The second case is exactly
  // midnight and already belongs to the new day.
  for (const Case& c :
       std::vector<Case>{// Mexico City keeps UTC-6 all year (no daylight saving since 2022).
                         {"America/Mexico_City", "2026-07-01T05:30:00Z", "2026-06-30", "2026-06-30T06:00:00.000Z"},
                         {"America/Mexico_City", "2026-01-10T06:00:00Z", "2026-01-10", "2026-01-10T06:00:00.000Z"},
                         // Cancún: UTC-5 all year.
                         {"America/Cancun", "2026-01-10T04:59:00Z", "2026-01-09", "2026-01-09T05:00:00.000Z"},
                         // Tijuana follows daylight saving: UTC-7 in July, UTC-8 in January.
                         {"America/Tijuana", "2026-07-01T06:59:00Z", "2026-06-30", "2026-06-30T07:00:00.000Z"},
                         {"America/Tijuana", "2026-01-10T07:59:00Z", "2026-01-09", "2026-01-09T08:00:00.000Z"},
                         // An unknown zone falls back to Mexico City.
                         {"Mars/Olympus", "2026-01-10T05:59:00Z", "2026-01-09", "2026-01-09T06:00:00.000Z"}}) {
    Query q;
    q.period = "today";
    Period p = resolvePeriod(q, c.zone, *clock::parseIso(c.nowUtc) / 1000);
    EXPECT_EQ(formatDay(p.current.from), c.localDay) << c.zone << " " << c.nowUtc;
    EXPECT_EQ(p.fromIso, c.dayStartsUtc) << c.zone << " " << c.nowUtc;
  }
}

TEST(ReportCsv, FieldsAreQuotedWhenTheyMustBe) {
  struct Case {
    const char* text;
    const char* field;
  };
  // Commas, quotes, line breaks and leading spaces force quoting, and inner quotes are doubled.
  // Text starting with "=" also gets an apostrophe so that a spreadsheet shows it instead of
  // calculating it. A negative number must stay untouched, although "-" can start a formula too,
  // and an empty field stays empty without quotes.
  for (const Case& c : std::vector<Case>{{"Leche", "Leche"},
                                         {"Café, 200 g", "\"Café, 200 g\""},
                                         {"Pan \"dulce\"", "\"Pan \"\"dulce\"\"\""},
                                         {"dos\nlíneas", "\"dos\nlíneas\""},
                                         {" espacio", "\" espacio\""},
                                         {"=SUMA(A1)", "\"'=SUMA(A1)\""},
                                         {"-12.5000", "-12.5000"},
                                         {"", ""}})
    EXPECT_EQ(reports::csvField(c.text), c.field) << c.text;
}

TEST(ReportChange, PercentAgainstThePreviousValue) {
  struct Case {
    // nullopt stands for a figure that does not exist, both as input and as result.
    std::optional<std::string> now, before;
    std::optional<std::string> change;
  };
  // The two thirds cases pin rounding to the nearest hundredth: -66.666… becomes -66.67 while
  // -33.333… becomes -33.33, so neither truncating nor rounding away from zero would pass both. A
  // previous value of zero gives no percentage, since it would be the divisor.
  for (const Case& c : std::vector<Case>{{"180.0000", "40.0000", "350.00"},
                                         {"30.0000", "40.0000", "-25.00"},
                                         {"1.0000", "3.0000", "-66.67"},
                                         {"2.0000", "3.0000", "-33.33"},
                                         {"5.0000", "5.0000", "0.00"},
                                         {"5.0000", "0.0000", std::nullopt},
                                         {std::nullopt, "5.0000", std::nullopt}})
    EXPECT_EQ(reports::changePercent(c.now, c.before), c.change) << c.now.value_or("null");
}

}  // namespace
}  // namespace veskar::testing
