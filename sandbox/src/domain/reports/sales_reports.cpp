// Sales figures: completed sales only (held and cancelled ones never reach report_sales),
// each counted on the local day and hour of its completion.
#include <map>

#include "domain/reports/scope.h"
#include "util/clock.h"

namespace veskar::reports {

namespace {

// Conditions on a completed sale `s` (report_sales) from the query's filters.
Where saleWhere(const Scope& s, const std::string& fromIso, const std::string& toIso) {
  // Every query over `s` in this group of reports starts from these conditions, which keeps KPIs
  // and rows on the same set of sales. The value list must stay in the order of the placeholders.
  Where w;
  w.sql = "s.org_id = ?";
  w.binds = {s.orgId};
  w.add("s.completed_at >= ? AND s.completed_at < ?", {fromIso, toIso}).branches("s.branch_id", s);
  const Query& q = s.q;
  if (auto v = q.id("cashRegisterId")) w.add("s.register_id = ?", {*v});
  if (auto v = q.id("userId")) w.add("s.user_id = ?", {*v});
  if (auto v = q.id("customerId")) w.add("s.customer_id = ?", {*v});
  if (q.paymentMethod)
    w.add("EXISTS (SELECT 1 FROM sale_payments p WHERE p.sale_id = s.sale_id AND p.method = ?)", {*q.paymentMethod});
  // Catalog filters keep the sales holding at least one matching line.
  std::string lineCond;
  // All catalog filters go into one EXISTS, so a single line has to meet them together: a brand on
  // one line and a category on another do not match. A matching sale still counts with its full
  // total, so a 300 sale with one matching line of 50 adds 300.
  std::vector<std::string> lineBinds;
  if (auto v = q.id("productVariantId")) lineCond += " AND l.variant_id = ?", lineBinds.push_back(*v);
  if (auto v = q.id("productId")) lineCond += " AND v.product_id = ?", lineBinds.push_back(*v);
  if (auto v = q.id("categoryId")) lineCond += " AND p.category_id = ?", lineBinds.push_back(*v);
  if (auto v = q.id("brandId")) lineCond += " AND p.brand_id = ?", lineBinds.push_back(*v);
  if (!lineCond.empty())
    w.add(
        "EXISTS (SELECT 1 FROM report_sale_lines l JOIN variants v ON v.id = l.variant_id JOIN products p ON "
        "p.id = v.product_id WHERE l.sale_id = s.sale_id" +
            lineCond + ")",
        lineBinds);
  return w;
}

// Field order matters: values are filled by position from SELECTs that return count, total,
// discount and units in that order. Tickets are plain counts, while the other three are stored
// amounts that go through fixedText.
struct Totals {
  std::int64_t tickets = 0, net = 0, discounts = 0, units = 0;
};

// One row per UTC hour that had sales; the caller places each hour in the local calendar.
struct HourRow {
  std::int64_t utcHour;  // hours since the epoch
  Totals t;
};

// Turns the first 13 characters of a UTC timestamp into one number: "2026-03-05T17" is day 20517,
// so 20517 * 24 + 17 = 492425.
std::int64_t hourOf(const std::string& isoPrefix) {  // "2026-03-05T17"
  auto day = parseDay(isoPrefix.substr(0, 10));
  return (day ? *day : 0) * 24 + std::stoi(isoPrefix.substr(11, 2));
}

// Lets the database add up sales per UTC hour, so the local calendar work is done once per hour
// instead of once per sale. Hours without sales have no entry.
std::vector<HourRow> byUtcHour(const Scope& s, const std::string& fromIso, const std::string& toIso) {
  std::map<std::int64_t, Totals> hours;
  Where w = saleWhere(s, fromIso, toIso);
  auto st = prepare(s.db,
                    "SELECT substr(s.completed_at, 1, 13), COUNT(*), SUM(s.total), SUM(s.discount), SUM(s.units) FROM "
                    "report_sales s WHERE " +
                        w.sql + " GROUP BY 1",
                    w.binds);
  while (st.step()) hours[hourOf(st.text(0))] = Totals{st.i64(1), st.i64(2), st.i64(3), st.i64(4)};
  // The map is ordered by its key, so the rows come out from the earliest hour to the latest.
  std::vector<HourRow> out;
  for (const auto& [h, t] : hours) out.push_back({h, t});
  return out;
}

// An empty list gives all zeros, which is how a period without sales reaches the KPIs.
Totals sum(const std::vector<HourRow>& rows) {
  Totals all;
  for (const auto& r : rows)
    all.tickets += r.t.tickets, all.net += r.t.net, all.discounts += r.t.discounts, all.units += r.t.units;
  return all;
}

// Divides summed net by summed tickets, so large and small groups weigh correctly, and returns 0
// when there are no tickets. Integer division drops the remainder: 1000 over 3 tickets gives 333
// in stored units.
std::string average(const Totals& t) { return fixedText(t.tickets ? t.net / t.tickets : 0); }

// Adds the five figures shared by the summary and the sales report, each with its previous-period
// value beside it.
void salesKpis(Table& t, const Totals& now, const Totals& before) {
  t.kpis.push_back({"net", "Ventas netas", "money", fixedText(now.net), fixedText(before.net)});
  t.kpis.push_back({"tickets", "Tickets", "number", countText(now.tickets), countText(before.tickets)});
  t.kpis.push_back({"averageTicket", "Ticket promedio", "money", average(now), average(before)});
  t.kpis.push_back({"units", "Unidades vendidas", "number", fixedText(now.units), fixedText(before.units)});
  t.kpis.push_back({"discounts", "Descuentos", "money", fixedText(now.discounts), fixedText(before.discounts)});
}

const char* kSalesNote =
    "Cuenta las ventas completadas en el periodo, en el día y la hora locales de la organización; las ventas "
    "canceladas o en espera no cuentan. Ventas netas: el total cobrado después de descuentos.";

// Returns nullopt when the appointments table does not exist, which differs from "0" for a table
// with no matches: the caller leaves the KPI out in the first case and shows it in the second.
std::optional<std::string> completedAppointments(Scope& s, const DayRange& days) {
  if (!tableExists(s.db, "appointments")) return std::nullopt;
  Where w;
  w.sql = "a.org_id = ? AND a.status = 'completed'";
  w.binds = {s.orgId};
  // The last day is inclusive, so the range ends before the start of the next local day. Values
  // are bound as text in milliseconds and cast to integers for a numeric comparison.
  w.add("a.starts_ms >= CAST(? AS INTEGER) AND a.starts_ms < CAST(? AS INTEGER)",
        {std::to_string(dayStart(s.period.zone, days.from) * 1000),
         std::to_string(dayStart(s.period.zone, days.to + 1) * 1000)})
      .branches("a.branch_id", s);
  auto st = prepare(s.db, "SELECT COUNT(*) FROM appointments a WHERE " + w.sql, w.binds);
  st.step();
  return countText(st.i64(0));
}

}  // namespace

// Fills KPIs and notes only; rows and columns stay empty. The hourly rows are simply added up,
// since totals for a whole period do not depend on which local hour a sale falls in.
Table salesSummary(Scope& s) {
  Table t;
  Totals now = sum(byUtcHour(s, s.period.fromIso, s.period.toIso));
  Totals before = sum(byUtcHour(s, s.period.previousFromIso, s.period.previousToIso));
  salesKpis(t, now, before);
  // Both periods test for the same table, so once the current count exists the previous one
  // normally does too.
  if (auto done = completedAppointments(s, s.period.current))
    t.kpis.push_back(
        {"completedAppointments", "Citas completadas", "number", done, completedAppointments(s, s.period.previous)});
  // Balances customers owe now, over the whole organization.
  auto owed = s.db.prepare("SELECT COALESCE(SUM(balance), 0) FROM customers WHERE org_id = ? AND balance > 0");
  owed.bindAll(s.orgId);
  owed.step();
  // A present balance has no earlier counterpart here, so the comparison value is nullopt.
  Kpi receivables{"receivables", "Por cobrar a clientes", "money", fixedText(owed.i64(0)), std::nullopt, true};
  t.kpis.push_back(receivables);
  t.kpis.push_back({"payables", "Por pagar a proveedores", "money", fixedText(payablesNow(s)), std::nullopt, true});
  t.notes = {kSalesNote, "Por cobrar: saldo actual de crédito de los clientes, no sólo del periodo.",
             "Por pagar: saldo actual de las compras recibidas."};
  return t;
}

// The KPIs are the same for every grouping; only the rows and columns change. Payment methods and
// branch or cashier are grouped in SQL, while days and hours are built from the UTC hours.
Table salesReport(Scope& s) {
  Table t;
  std::string group = s.q.groupBy.value_or("day");
  // Loaded before the grouping is looked at because the KPIs need it in all cases; the day and
  // hour groupings then reuse it without a second query.
  std::vector<HourRow> hours = byUtcHour(s, s.period.fromIso, s.period.toIso);
  salesKpis(t, sum(hours), sum(byUtcHour(s, s.period.previousFromIso, s.period.previousToIso)));
  t.notes = {kSalesNote};
  const std::string& zone = s.period.zone;

  if (group == "payment_method") {
    t.columns = {{"label", "Método de pago", "text"},
                 {"tickets", "Tickets", "number"},
                 {"payments", "Importe aplicado", "money"}};
    Where w = saleWhere(s, s.period.fromIso, s.period.toIso);
    // Starts from payments, so it sums the amount paid by each method rather than sale totals.
    // DISTINCT counts a sale once per method even if it was paid with two cards.
    auto st = prepare(s.db,
                      "SELECT p.method, COUNT(DISTINCT p.sale_id), SUM(p.amount) FROM sale_payments p JOIN "
                      "report_sales s ON s.sale_id = p.sale_id WHERE " +
                          w.sql + " GROUP BY p.method ORDER BY 3 DESC",
                      w.binds);
    while (st.step())
      t.rows.push_back({{"label", st.text(0)}, {"tickets", countText(st.i64(1))}, {"payments", fixedText(st.i64(2))}});
    t.notes.push_back("Importe aplicado por método; una venta con pago dividido cuenta en cada método que usó.");
    return t;
  }

  const bool byDay = group == "day";
  // Any grouping other than day, hour or branch is treated as cashier, both in this heading and in
  // the query further down.
  t.columns = {{"label",
                byDay               ? "Día"
                : group == "hour"   ? "Hora"
                : group == "branch" ? "Sucursal"
                                    : "Cajero",
                byDay ? "date" : "text"},
               {"tickets", "Tickets", "number"},
               {"net", "Ventas netas", "money"},
               {"averageTicket", "Ticket promedio", "money"},
               {"units", "Unidades", "number"},
               {"discounts", "Descuentos", "money"}};
  auto row = [](const std::string& label, const Totals& x) {
    return json{{"label", label},
                {"tickets", countText(x.tickets)},
                {"net", fixedText(x.net)},
                {"averageTicket", average(x)},
                {"units", fixedText(x.units)},
                {"discounts", fixedText(x.discounts)}};
  };
  if (byDay || group == "hour") {
    // Keyed by label, so rows come out in text order; the two-digit hour puts "09:00" before
    // "10:00". A day or hour with no sales gets no row.
    std::map<std::string, Totals> buckets;
    for (const auto& h : hours) {
      std::int64_t utc = h.utcHour * 3600;
      // The offset is looked up for each hour, so a clock change inside the period is respected.
      // For UTC hour 492434, 02:00 on 6 March, an offset of -21600 gives local hour 492428: day
      // 20517, 5 March, at "20:00".
      std::int64_t local = utc + offsetSeconds(zone, utc);
      Day day = calendar_day::dayOfSeconds(local);
      char hour[8];
      std::snprintf(hour, sizeof hour, "%02lld:00", static_cast<long long>((local - day * 86400) / 3600));
      // Grouped by hour, the same clock hour of every day shares one bucket, so "20:00" covers the
      // whole period.
      Totals& b = buckets[byDay ? formatDay(day) : std::string(hour)];
      // Values are added, not assigned, since several UTC hours can land in the same bucket.
      b.tickets += h.t.tickets, b.net += h.t.net, b.discounts += h.t.discounts, b.units += h.t.units;
    }
    for (const auto& [label, x] : buckets) t.rows.push_back(row(label, x));
    return t;
  }
  // By branch or by cashier: straight from the stored sales.
  Where w = saleWhere(s, s.period.fromIso, s.period.toIso);
  // The text is chosen from two fixed expressions and never taken from the request. With the LEFT
  // JOIN, a sale whose branch has no row is still counted, labelled with its branch id.
  const std::string key = group == "branch" ? "COALESCE(b.name, s.branch_id)" : "s.cashier_name";
  auto st = prepare(s.db,
                    "SELECT " + key +
                        ", COUNT(*), SUM(s.total), SUM(s.discount), SUM(s.units) FROM report_sales s "
                        "LEFT JOIN branches b ON b.id = s.branch_id WHERE " +
                        w.sql + " GROUP BY 1 ORDER BY 3 DESC",
                    w.binds);
  while (st.step()) t.rows.push_back(row(st.text(0), Totals{st.i64(1), st.i64(2), st.i64(3), st.i64(4)}));
  return t;
}

}  // namespace veskar::reports
