// Customers, customer credit, cash sessions and appointments.
#include "domain/reports/scope.h"

namespace veskar::reports {

namespace {
// Sums positive balances only, so a customer in credit does not lower the debt: balances of 300
// and -100 give 300. The organization is the sole limit; the period and the report's filters play
// no part. An aggregate without GROUP BY yields one row even with no customers, so a single step
// is enough, and COALESCE turns that row's NULL into 0.
std::int64_t receivablesNow(Scope& s) {
  auto st = s.db.prepare("SELECT COALESCE(SUM(balance), 0) FROM customers WHERE org_id = ? AND balance > 0");
  st.bindAll(s.orgId);
  st.step();
  return st.i64(0);
}
}  // namespace

// Groups completed sales by customer id, so two customers sharing a name keep separate rows. The
// sale figures follow the filters, while the balance column is read from the customer record as it
// stands now.
Table customersReport(Scope& s) {
  Table t;
  Where w;
  // Each condition's placeholders and its binds are added together, because the `?` marks are
  // filled by position; reordering one without the other would bind values to the wrong condition.
  w.sql = "s.org_id = ? AND s.customer_id IS NOT NULL";
  w.binds = {s.orgId};
  // The upper bound is exclusive, so a sale completed exactly at toIso is left out here and
  // belongs to the following period.
  w.add("s.completed_at >= ? AND s.completed_at < ?", {s.period.fromIso, s.period.toIso}).branches("s.branch_id", s);
  if (auto v = s.q.id("customerId")) w.add("s.customer_id = ?", {*v});
  if (auto v = s.q.id("cashRegisterId")) w.add("s.register_id = ?", {*v});
  if (auto v = s.q.id("userId")) w.add("s.user_id = ?", {*v});
  if (s.q.paymentMethod)
    w.add("EXISTS (SELECT 1 FROM sale_payments pm WHERE pm.sale_id = s.sale_id AND pm.method = ?)",
          {*s.q.paymentMethod});
  // ORDER BY 4 refers to SUM(s.total), so the biggest buyers come first. Inserting a column in the
  // SELECT shifts both this position and the st column indexes read below.
  auto st = prepare(s.db,
                    "SELECT c.name, c.code, COUNT(*), SUM(s.total), MAX(s.completed_at), c.balance FROM report_sales s "
                    "JOIN customers c ON c.id = s.customer_id WHERE " +
                        w.sql + " GROUP BY c.id ORDER BY 4 DESC",
                    w.binds);
  std::int64_t net = 0;
  while (st.step()) {
    net += st.i64(3);
    t.rows.push_back({{"label", st.text(0)},
                      {"code", st.text(1)},
                      {"tickets", countText(st.i64(2))},
                      {"net", fixedText(st.i64(3))},
                      {"lastPurchase", st.text(4)},
                      {"balance", fixedText(st.i64(5))}});
  }
  t.columns = {{"label", "Cliente", "text"},
               {"code", "Código", "text"},
               {"tickets", "Tickets", "number"},
               {"net", "Compras netas", "money"},
               {"lastPurchase", "Última compra", "date"},
               {"balance", "Saldo actual", "money"}};
  // There is one row per customer, so the row count is the number of distinct customers who
  // bought. The slot for a previous-period figure stays nullopt throughout this report, as no
  // earlier period is queried.
  t.kpis.push_back({"customers", "Clientes con compras", "number", countText(std::ssize(t.rows)), std::nullopt});
  t.kpis.push_back({"net", "Compras de clientes", "money", fixedText(net), std::nullopt});
  t.kpis.push_back({"receivables", "Por cobrar", "money", fixedText(receivablesNow(s)), std::nullopt, true});
  t.notes = {"Ventas completadas con cliente asignado; las ventas sin cliente no aparecen aquí."};
  return t;
}

// Lists single credit movements rather than totals per customer. The balance column is the one
// stored with each movement, whereas the receivables figure is computed from today's customer
// balances, so the two need not agree.
Table creditReport(Scope& s) {
  Table t;
  Where w;
  w.sql = "m.org_id = ?";
  w.binds = {s.orgId};
  w.add("m.created_at >= ? AND m.created_at < ?", {s.period.fromIso, s.period.toIso});
  if (auto v = s.q.id("customerId")) w.add("m.customer_id = ?", {*v});
  if (auto v = s.q.id("userId")) w.add("m.user_id = ?", {*v});
  if (s.q.paymentMethod) w.add("m.payment_method = ?", {*s.q.paymentMethod});
  // The highest seq comes first, so movements sharing a timestamp still have a definite order.
  auto st = prepare(s.db,
                    "SELECT c.name, m.type, m.amount, m.resulting_balance, m.folio, m.payment_method, m.created_at, "
                    "m.user_name FROM credit_movements m JOIN customers c ON c.id = m.customer_id WHERE " +
                        w.sql + " ORDER BY m.seq DESC",
                    w.binds);
  std::int64_t charges = 0, payments = 0;
  while (st.step()) {
    (st.text(1) == "charge" ? charges : payments) += st.i64(2);
    // Folio and payment method may be NULL in the database and become empty text. A type other
    // than charge or payment is shown as stored.
    t.rows.push_back({{"label", st.text(0)},
                      {"type", st.text(1) == "charge"    ? "Cargo"
                               : st.text(1) == "payment" ? "Abono"
                                                         : st.text(1)},
                      {"amount", fixedText(st.i64(2))},
                      {"balance", fixedText(st.i64(3))},
                      {"folio", st.optText(4).value_or("")},
                      {"payment_method", st.optText(5).value_or("")},
                      {"createdAt", st.text(6)},
                      {"user", st.text(7)}});
  }
  t.columns = {{"label", "Cliente", "text"},   {"type", "Movimiento", "text"},
               {"amount", "Importe", "money"}, {"balance", "Saldo resultante", "money"},
               {"folio", "Folio", "text"},     {"payment_method", "Método de pago", "text"},
               {"createdAt", "Fecha", "date"}, {"user", "Usuario", "text"}};
  t.kpis.push_back({"charges", "Cargos a crédito", "money", fixedText(charges), std::nullopt});
  t.kpis.push_back({"payments", "Abonos", "money", fixedText(payments), std::nullopt});
  t.kpis.push_back({"receivables", "Por cobrar", "money", fixedText(receivablesNow(s)), std::nullopt, true});
  t.notes = {"Movimientos de crédito de clientes registrados en el periodo; el saldo por cobrar es el actual."};
  return t;
}

// A session belongs to the period in which it was opened. Its sales are counted whole, even those
// completed after the period ends: a session opened at 23:00 on the last day still brings in its
// sale from 00:30 the next day.
Table cashReport(Scope& s) {
  Table t;
  Where w;
  w.sql = "cs.org_id = ?";
  w.binds = {s.orgId};
  w.add("cs.opened_at >= ? AND cs.opened_at < ?", {s.period.fromIso, s.period.toIso}).branches("cs.branch_id", s);
  if (auto v = s.q.id("cashRegisterId")) w.add("cs.register_id = ?", {*v});
  // The same user id is bound twice, once per placeholder, so a session matches whether the person
  // opened it or closed it.
  if (auto v = s.q.id("userId")) w.add("(cs.opened_by = ? OR cs.closed_by = ?)", {*v, *v});
  // Sales come from a subquery per session instead of a join, which keeps one row per session and
  // gives 0 for a session that sold nothing.
  auto st = prepare(s.db,
                    "SELECT r.name, cs.status, cs.opened_at, cs.closed_at, cs.opened_by_name, cs.opening_amount, "
                    "(SELECT COALESCE(SUM(total), 0) FROM sales WHERE cash_session_id = cs.id AND status = "
                    "'completed'), cs.expected_cash, cs.counted_cash, cs.difference FROM cash_sessions cs JOIN "
                    "registers r ON r.id = cs.register_id WHERE " +
                        w.sql + " ORDER BY cs.opened_at DESC",
                    w.binds);
  std::int64_t sales = 0, difference = 0, open = 0;
  // Keeps a missing amount as JSON null, so a session not yet counted differs from one counted at
  // zero. It reads the statement's current row, so it must be called inside the step loop.
  auto money = [&](int col) { return st.isNull(col) ? json(nullptr) : json(fixedText(st.i64(col))); };
  while (st.step()) {
    sales += st.i64(6);
    // Differences are added with their sign, so a shortage of 50 and a surplus of 50 cancel to 0.
    // Sessions without a stored difference are passed over.
    if (!st.isNull(9)) difference += st.i64(9);
    if (st.text(1) == "open") ++open;
    t.rows.push_back({{"label", st.text(0)},
                      {"status", st.text(1)},
                      {"openedAt", st.text(2)},
                      {"closedAt", st.isNull(3) ? json(nullptr) : json(st.text(3))},
                      {"openedBy", st.text(4)},
                      {"openingAmount", fixedText(st.i64(5))},
                      {"sales", fixedText(st.i64(6))},
                      {"expectedCash", money(7)},
                      {"countedCash", money(8)},
                      {"difference", money(9)}});
  }
  t.columns = {{"label", "Caja", "text"},
               {"status", "Estado", "text"},
               {"openedAt", "Apertura", "date"},
               {"closedAt", "Cierre", "date"},
               {"openedBy", "Abrió", "text"},
               {"openingAmount", "Fondo inicial", "money"},
               {"sales", "Ventas", "money"},
               {"expectedCash", "Efectivo esperado", "money"},
               {"countedCash", "Efectivo contado", "money"},
               {"difference", "Diferencia", "money"}};
  t.kpis.push_back({"sessions", "Sesiones", "number", countText(std::ssize(t.rows)), std::nullopt});
  // Counts sessions opened in the period that are still open, not every open session in the
  // organization.
  t.kpis.push_back({"openSessions", "Sesiones abiertas", "number", countText(open), std::nullopt, true});
  t.kpis.push_back({"sales", "Ventas en sesiones", "money", fixedText(sales), std::nullopt});
  t.kpis.push_back({"difference", "Diferencias al cerrar", "money", fixedText(difference), std::nullopt});
  t.notes = {"Sesiones de caja abiertas en el periodo; ventas completadas cobradas en cada sesión."};
  return t;
}

// Serves two reports: byProvider fixes the grouping to provider and ignores the query's groupBy,
// otherwise groupBy decides and provider is the default. Each row holds the count per status for
// one group.
Table appointmentsReport(Scope& s, bool byProvider) {
  // Preparing a statement that names an absent table would fail, so both tables are checked first
  // and the fixed empty report is returned instead.
  if (!tableExists(s.db, "appointments") || !tableExists(s.db, "providers"))
    return emptyReport(byProvider ? "providers" : "appointments");
  Table t;
  std::string group = byProvider ? "provider" : s.q.groupBy.value_or("provider");
  // Picks the SQL expression to group by; an unlisted groupBy falls through to the provider name.
  // For day and hour, milliseconds become seconds and are shifted by ?3. With "-21600 seconds", an
  // appointment at 01:30 UTC on 6 March falls on 5 March, in the hour 19:00.
  std::string key = group == "status" ? "a.status"
                    : group == "day"  ? "date(a.starts_ms / 1000, 'unixepoch', ?3)"
                    : group == "hour" ? "strftime('%H:00', a.starts_ms / 1000, 'unixepoch', ?3)"
                                      : "COALESCE(pr.display_name, '')";
  Where w;
  // The number in ?4 matters: SQLite gives a plain `?` the next number after the highest so far,
  // so conditions added later start at 5, right after the four fixed values.
  w.sql = "a.org_id = ?4";
  w.binds = {};
  // Order is fixed by the numbered placeholders: 1 and 2 are the period bounds in milliseconds, 3
  // the time shift, 4 the organization. The last day is inclusive, so the end bound is the start
  // of the day after it.
  std::vector<std::string> binds = {
      std::to_string(dayStart(s.period.zone, s.period.current.from) * 1000),
      std::to_string(dayStart(s.period.zone, s.period.current.to + 1) * 1000),
      std::to_string(offsetSeconds(s.period.zone, dayStart(s.period.zone, s.period.current.from))) + " seconds",
      s.orgId};
  w.branches("a.branch_id", s);
  if (auto v = s.q.id("providerId")) w.add("a.provider_id = ?", {*v});
  if (auto v = s.q.id("customerId")) w.add("a.customer_id = ?", {*v});
  // The filter values go after the four fixed ones, matching placeholders 5 and up.
  binds.insert(binds.end(), w.binds.begin(), w.binds.end());
  // A comparison in SQLite is 1 or 0, so SUM over it counts the matching appointments. The bounds
  // are bound as text, and CAST makes the comparison numeric. The LEFT JOIN keeps appointments
  // whose provider has no row, under an empty label.
  auto st = prepare(s.db,
                    "SELECT " + key +
                        ", COUNT(*), SUM(a.status = 'completed'), SUM(a.status = 'cancelled'), SUM(a.status = "
                        "'no_show'), SUM(CASE WHEN a.status = 'completed' THEN a.total ELSE 0 END) FROM appointments "
                        "a LEFT JOIN providers pr ON pr.id = a.provider_id WHERE a.starts_ms >= CAST(?1 AS INTEGER) "
                        "AND a.starts_ms < CAST(?2 AS INTEGER) AND " +
                        w.sql + " GROUP BY 1 ORDER BY 3 DESC, 1",
                    binds);
  std::int64_t total = 0, completed = 0;
  while (st.step()) {
    total += st.i64(1), completed += st.i64(2);
    t.rows.push_back({{"label", st.text(0)},
                      {"appointments", countText(st.i64(1))},
                      {"completed", countText(st.i64(2))},
                      {"cancelled", countText(st.i64(3))},
                      {"noShow", countText(st.i64(4))},
                      {"amount", fixedText(st.i64(5))}});
  }
  const char* head = group == "status" ? "Estado" : group == "day" ? "Día" : group == "hour" ? "Hora" : "Profesional";
  // Only the day grouping yields dates in the label; the other groupings are plain text.
  t.columns = {{"label", head, group == "day" ? "date" : "text"},
               {"appointments", "Citas", "number"},
               {"completed", "Completadas", "number"},
               {"cancelled", "Canceladas", "number"},
               {"noShow", "No asistió", "number"},
               {"amount", "Importe de citas completadas", "money"}};
  t.kpis.push_back({"appointments", "Citas", "number", countText(total), std::nullopt});
  t.kpis.push_back({"completedAppointments", "Citas completadas", "number", countText(completed), std::nullopt});
  t.notes = {"Citas por su hora de inicio en el periodo."};
  return t;
}

// The name passed in has no effect: every caller gets the same two columns and a note, with no
// rows and no KPIs.
Table emptyReport(const std::string& /*report*/) {
  Table t;
  t.columns = {{"label", "Concepto", "text"}, {"amount", "Importe", "money"}};
  t.notes = {"Este servicio aún no guarda registros de esta área; el reporte aparecerá con datos cuando existan."};
  return t;
}

}  // namespace veskar::reports
