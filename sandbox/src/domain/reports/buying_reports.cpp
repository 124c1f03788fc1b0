// Purchases ordered from suppliers and what is still owed on the goods received.
#include "domain/reports/scope.h"
#include "util/clock.h"

namespace veskar::reports {

namespace {
// Orders placed with a supplier: drafts are not orders yet and cancelled ones never were.
constexpr const char* kPlaced = "pu.status IN ('ordered', 'partially_received', 'received')";
// Received goods with something left to pay.
constexpr const char* kOwed = "pu.status IN ('partially_received', 'received') AND pu.total > pu.amount_paid";

// The purchase filters on `pu` (purchases); catalog filters keep the purchases holding a
// matching line.
Where purchaseWhere(const Scope& s, Where w) {
  // Every condition here names pu, so the query that receives it must expose purchases under that
  // alias, as each caller in the file does.
  w.branches("pu.branch_id", s);
  if (auto v = s.q.id("warehouseId")) w.add("pu.warehouse_id = ?", {*v});
  if (auto v = s.q.id("supplierId")) w.add("pu.supplier_id = ?", {*v});
  if (auto v = s.q.id("userId")) w.add("pu.created_by = ?", {*v});
  // EXISTS keeps a purchase once however many payments of that method it has. A join to the
  // payments would repeat the purchase and inflate the sums taken over it.
  if (s.q.paymentMethod)
    w.add("EXISTS (SELECT 1 FROM purchase_payments pp WHERE pp.purchase_id = pu.id AND pp.method = ?)",
          {*s.q.paymentMethod});
  return w;
}

// Builds the filter shared by the rows and the figures of purchasesReport, so both select the same
// purchases for a given range. It needs the aliases of kLinesFrom, since catalog conditions are
// added on top of the purchase ones.
Where placedIn(const Scope& s, const std::string& fromIso, const std::string& toIso) {
  Where w;
  // The first placeholder is written straight into the text, so its bind is set by hand before add
  // appends more; binds must stay in the order of their placeholders.
  w.sql = std::string("pu.org_id = ? AND ") + kPlaced;
  w.binds = {s.orgId};
  // An order without an ordering date counts on its creation date. The range includes its start
  // and excludes its end, so an order at the exact boundary of two adjoining periods falls in the
  // later one only.
  w.add("COALESCE(pu.ordered_at, pu.created_at) >= ? AND COALESCE(pu.ordered_at, pu.created_at) < ?", {fromIso, toIso});
  return catalogWhere(s, purchaseWhere(s, w));
}

// Yields one row per purchase line, which is why orders are counted with DISTINCT on the purchase
// id. The text stops at WHERE, so a condition must follow it.
const char* kLinesFrom =
    " FROM purchase_lines l JOIN purchases pu ON pu.id = l.purchase_id JOIN suppliers su ON su.id = pu.supplier_id "
    "JOIN variants v ON v.id = l.variant_id JOIN products p ON p.id = v.product_id WHERE ";

// Here orders is a plain count, while amount and received are fixed-point values in
// ten-thousandths; the first is printed with countText and the others with fixedText.
struct Bought {
  std::int64_t orders = 0, amount = 0, received = 0;
};

// Without GROUP BY the query returns exactly one row even when nothing matches, so the step needs
// no check, and COALESCE turns the empty sums into 0.
Bought boughtIn(const Scope& s, const std::string& fromIso, const std::string& toIso) {
  Where w = placedIn(s, fromIso, toIso);
  auto st = prepare(s.db,
                    std::string("SELECT COUNT(DISTINCT pu.id), COALESCE(SUM(l.total), 0), "
                                "COALESCE(SUM(l.quantity_received), 0)") +
                        kLinesFrom + w.sql,
                    w.binds);
  st.step();
  return {st.i64(0), st.i64(1), st.i64(2)};
}
}  // namespace

// Rows come from a grouped query and the headline figures from boughtIn. Adding up the rows would
// not do for orders: one order with lines of three variants adds 1 to each of three product rows,
// yet counts once in the figure.
Table purchasesReport(Scope& s) {
  Table t;
  // Any grouping other than "product", a missing one included, falls back to suppliers.
  const bool byProduct = s.q.groupBy.value_or("supplier") == "product";
  Where w = placedIn(s, s.period.fromIso, s.period.toIso);
  // Grouping goes by id and not by name, so two suppliers with the same name keep separate rows.
  // ORDER BY refers to columns by position: 5 is the line total and 1 the label, so reordering the
  // SELECT changes the sorting too.
  auto st = prepare(s.db,
                    std::string("SELECT ") + (byProduct ? kVariantLabel : "su.name") +
                        ", COUNT(DISTINCT pu.id), SUM(l.quantity_ordered), SUM(l.quantity_received), SUM(l.total)" +
                        kLinesFrom + w.sql + " GROUP BY " + (byProduct ? "v.id" : "su.id") + " ORDER BY 5 DESC, 1",
                    w.binds);
  while (st.step())
    t.rows.push_back({{"label", st.text(0)},
                      {"orders", countText(st.i64(1))},
                      {"orderedUnits", fixedText(st.i64(2))},
                      {"receivedUnits", fixedText(st.i64(3))},
                      {"amount", fixedText(st.i64(4))}});
  t.columns = {{"label", byProduct ? "Combinación" : "Proveedor", "text"},
               {"orders", "Órdenes", "number"},
               {"orderedUnits", "Unidades pedidas", "number"},
               {"receivedUnits", "Unidades recibidas", "number"},
               {"amount", "Importe comprado", "money"}};
  Bought now = boughtIn(s, s.period.fromIso, s.period.toIso);
  Bought before = boughtIn(s, s.period.previousFromIso, s.period.previousToIso);
  t.kpis.push_back({"orders", "Órdenes de compra", "number", countText(now.orders), countText(before.orders)});
  t.kpis.push_back({"purchases", "Importe comprado", "money", fixedText(now.amount), fixedText(before.amount)});
  t.kpis.push_back(
      {"receivedUnits", "Unidades recibidas", "number", fixedText(now.received), fixedText(before.received)});
  t.kpis.push_back({"payables", "Por pagar", "money", fixedText(payablesNow(s)), std::nullopt, true});
  t.notes = {
      "Órdenes de compra colocadas en el periodo (sin borradores ni canceladas), con el importe de sus líneas y "
      "las unidades base recibidas hasta hoy.",
      "Por pagar: saldo actual de las compras recibidas, no sólo del periodo."};
  return t;
}

// The period plays no part here. Since kOwed admits only purchases whose total exceeds what was
// paid, each term is positive: one of 100 paid with 120 is left out instead of lowering the debt
// by 20.
std::int64_t payablesNow(Scope& s) {
  Where w;
  w.sql = std::string("pu.org_id = ? AND ") + kOwed;
  w.binds = {s.orgId};
  auto st =
      prepare(s.db, "SELECT COALESCE(SUM(pu.total - pu.amount_paid), 0) FROM purchases pu WHERE " + w.sql, w.binds);
  st.step();
  return st.i64(0);
}

// Lists one row per purchase with a balance today, whatever the period; the period's dates serve
// only the paid figure, through paidIn.
Table payablesReport(Scope& s) {
  Table t;
  Where w;
  w.sql = std::string("pu.org_id = ? AND ") + kOwed;
  w.binds = {s.orgId};
  // The query reads purchases without joining their lines, so a balance is never multiplied.
  // Catalog filters therefore go through a matching-line condition, and a purchase that passes
  // shows its whole balance, not the share of the matching lines.
  w = purchaseWhere(s, w);
  withMatchingLine(s, w, "purchase_lines", "l.purchase_id = pu.id");
  // Due from the first receipt (when the goods, and the debt, arrived) plus the supplier's term.
  auto st = prepare(s.db,
                    "SELECT su.name, pu.folio, wh.name, r.first, su.payment_term_days, pu.total, pu.amount_paid FROM "
                    "purchases pu JOIN suppliers su ON su.id = pu.supplier_id JOIN warehouses wh ON wh.id = "
                    "pu.warehouse_id LEFT JOIN (SELECT purchase_id, MIN(received_at) AS first FROM purchase_receipts "
                    "GROUP BY purchase_id) r ON r.purchase_id = pu.id WHERE " +
                        w.sql + " ORDER BY r.first, pu.seq",
                    w.binds);
  // The current day is taken in the business zone, so a debt becomes overdue at local midnight.
  // The clock gives milliseconds and localDay takes seconds.
  const Day today = localDay(s.period.zone, clock::nowMillis() / 1000);
  std::int64_t owed = 0, overdue = 0, overdueCount = 0;
  while (st.step()) {
    std::int64_t balance = st.i64(5) - st.i64(6);
    owed += balance;
    json due = nullptr;
    std::string status = "Sin plazo";
    // Both the first receipt and the supplier's term are needed for a due date. The receipts are
    // left-joined, so the former may be null; such a purchase stays "Sin plazo" and adds to owed
    // but never to overdue.
    if (!st.isNull(3) && !st.isNull(4)) {
      auto received = clock::parseIso(st.text(3));
      // Days are whole numbers, so the term is simply added to the local day of the receipt: goods
      // received on 10 March with a term of 30 days fall due on 9 April, and count as overdue from
      // 10 April.
      Day dueDay = localDay(s.period.zone, received.value_or(0) / 1000) + st.i64(4);
      due = formatDay(dueDay);
      // Payable through its due day.
      status = dueDay < today ? "Vencida" : "Por vencer";
      if (dueDay < today) overdue += balance, ++overdueCount;
    }
    t.rows.push_back({{"label", st.text(0)},
                      {"folio", "OC-" + st.text(1)},
                      {"warehouse", st.text(2)},
                      {"receivedAt", st.isNull(3) ? json(nullptr) : json(st.text(3))},
                      {"dueDate", due},
                      {"total", fixedText(st.i64(5))},
                      {"paid", fixedText(st.i64(6))},
                      {"balance", fixedText(balance)},
                      {"status", status}});
  }
  // The balance first: the detail's bar figure draws the first money column.
  t.columns = {{"label", "Proveedor", "text"},     {"folio", "Folio", "text"},   {"warehouse", "Almacén", "text"},
               {"receivedAt", "Recibida", "date"}, {"dueDate", "Vence", "date"}, {"balance", "Saldo", "money"},
               {"total", "Total", "money"},        {"paid", "Pagado", "money"},  {"status", "Situación", "text"}};
  // Paid to suppliers in the period, on the purchases these filters keep.
  auto paidIn = [&](const std::string& fromIso, const std::string& toIso) {
    Where pw;
    // No condition on status or balance, unlike the rows above, so payments that settled a
    // purchase in full are counted as well.
    pw.sql = "pu.org_id = ?";
    pw.binds = {s.orgId};
    pw.add("pay.created_at >= ? AND pay.created_at < ?", {fromIso, toIso});
    pw = purchaseWhere(s, pw);
    // The filter inside purchaseWhere only picks purchases having some payment of the method. This
    // one picks the payments themselves: without it a purchase paid with 300 in cash and 200 by
    // card would add 500 to the cash figure instead of 300.
    if (s.q.paymentMethod) pw.add("pay.method = ?", {*s.q.paymentMethod});
    auto ps = prepare(s.db,
                      "SELECT COALESCE(SUM(pay.amount), 0) FROM purchase_payments pay JOIN purchases pu ON pu.id = "
                      "pay.purchase_id WHERE " +
                          pw.sql,
                      pw.binds);
    ps.step();
    return fixedText(ps.i64(0));
  };
  t.kpis.push_back({"payables", "Por pagar", "money", fixedText(owed), std::nullopt, true});
  t.kpis.push_back({"overdue", "Vencido", "money", fixedText(overdue), std::nullopt, true});
  t.kpis.push_back({"overdueAccounts", "Cuentas vencidas", "number", countText(overdueCount), std::nullopt, true});
  t.kpis.push_back({"paid", "Pagado en el periodo", "money", paidIn(s.period.fromIso, s.period.toIso),
                    paidIn(s.period.previousFromIso, s.period.previousToIso)});
  t.notes = {
      "Compras recibidas con saldo pendiente hoy. Vencen al sumar el plazo de pago del proveedor a su primera "
      "recepción; sin plazo no tienen vencimiento.",
      "Pagado en el periodo: pagos a proveedores registrados en el periodo."};
  return t;
}

}  // namespace veskar::reports
