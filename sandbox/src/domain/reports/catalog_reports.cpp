// Products sold, slow-moving stock and stock on hand, from sale lines and the stock table.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "domain/reports/scope.h"
#include "domain/variant_cost.h"
#include "util/clock.h"

namespace veskar::reports {

namespace {
// Lots that expire within this many days are flagged before they expire.
constexpr Day kExpiringDays = 30;

// Requires the aliases st for stock and wh for warehouses in the query, because the warehouse is
// matched on the stock row and the branch on the warehouse.
Where warehouseWhere(const Scope& s, Where w) {
  if (auto v = s.q.id("warehouseId")) w.add("st.warehouse_id = ?", {*v});
  return w.branches("wh.branch_id", s);
}
}  // namespace

// Works in two passes: the catalog filters decide which variants belong to which group, then the
// sale lines that pass the period and sale filters are added to those groups. A line counts only
// when it passes both.
Table productsReport(Scope& s) {
  Table t;
  // An unrecognised grouping ends in the last branch below and is treated as "variant". The value
  // is only compared, while the SQL pieces come from the literals chosen here.
  std::string group = s.q.groupBy.value_or("variant");
  std::string key, label, join;
  if (group == "product")
    key = "p.id", label = "p.name";
  else if (group == "category")
    key = "p.category_id", label = "COALESCE(c.name, '')", join = " LEFT JOIN categories c ON c.id = p.category_id";
  else if (group == "brand")
    key = "p.brand_id", label = "COALESCE(b.name, '')", join = " LEFT JOIN brands b ON b.id = p.brand_id";
  else
    key = "v.id", label = kVariantLabel;
  // Lines carry their sale's organization, branch and time; the sale is joined only for a
  // filter on the sale itself.
  Where w;
  w.sql = "l.org_id = ?";
  w.binds = {s.orgId};
  w.add("l.completed_at >= ? AND l.completed_at < ?", {s.period.fromIso, s.period.toIso}).branches("l.branch_id", s);
  bool bySale = false;
  // Adds the condition and requests the join in one step, so a condition on the alias s cannot end
  // up in a query that lacks report_sales.
  auto onSale = [&](const std::string& condition, const std::string& value) {
    w.add(condition, {value});
    bySale = true;
  };
  if (auto v = s.q.id("cashRegisterId")) onSale("s.register_id = ?", *v);
  if (auto v = s.q.id("userId")) onSale("s.user_id = ?", *v);
  if (auto v = s.q.id("customerId")) onSale("s.customer_id = ?", *v);
  if (s.q.paymentMethod)
    onSale("EXISTS (SELECT 1 FROM sale_payments pm WHERE pm.sale_id = l.sale_id AND pm.method = ?)",
           *s.q.paymentMethod);
  // Each variant's group, from the few catalog rows the filters keep; the lines are then
  // summed here rather than by a GROUP BY, whose sorting of a year of lines (and of their sales,
  // for the tickets) cost more than reading them.
  Where cw;
  cw.sql = "p.org_id = ?";
  cw.binds = {s.orgId};
  cw = catalogWhere(s, cw);
  // A variant without category or brand gets the empty key, so all of those share a single group
  // with an empty label instead of disappearing from the report.
  auto groups = prepare(s.db,
                        "SELECT v.id, COALESCE(" + key + ", ''), " + label +
                            " FROM variants v JOIN products p ON p.id = v.product_id" + join + " WHERE " + cw.sql,
                        cw.binds);
  struct Group {
    std::string label;
    std::int64_t units = 0, revenue = 0, discounts = 0;
    // Distinct sale numbers, so a sale with several lines in the same group counts as one ticket.
    std::unordered_set<std::int64_t> sales;
  };
  // Holds positions and not pointers, because `found` may move its elements while it grows.
  std::unordered_map<std::string, std::size_t> groupOf;  // variant -> index in `found`
  std::unordered_map<std::string, std::size_t> byKey;
  std::vector<Group> found;
  while (groups.step()) {
    // The size of `found` is stored only when the key is new, and the push that follows fills
    // exactly that position. Two variants of product A both map to 0, and the first variant of
    // product B then maps to 1.
    auto [it, added] = byKey.try_emplace(groups.text(1), found.size());
    if (added) found.push_back(Group{groups.text(2)});
    groupOf[groups.text(0)] = it->second;
  }
  auto st = prepare(s.db,
                    "SELECT l.variant_id, l.quantity, l.total, l.discount, l.sale_seq FROM report_sale_lines l " +
                        std::string(bySale ? "JOIN report_sales s ON s.sale_id = l.sale_id " : "") +
                        "JOIN variants v ON v.id = l.variant_id WHERE " + w.sql,
                    w.binds);
  // Sized once all groups are known. It marks groups with at least one line, so a group whose
  // lines add up to zero is still listed while one without sales is not.
  std::vector<bool> sold(found.size(), false);
  std::int64_t units = 0, revenue = 0;
  while (st.step()) {
    auto g = groupOf.find(st.text(0));
    if (g == groupOf.end()) continue;  // outside the catalog filters
    Group& x = found[g->second];
    sold[g->second] = true;
    x.units += st.i64(1), x.revenue += st.i64(2), x.discounts += st.i64(3);
    x.sales.insert(st.i64(4));
    // The overall totals are added after the catalog check above, so they match the sum of the
    // rows.
    units += st.i64(1), revenue += st.i64(2);
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (sold[i]) order.push_back(i);
  // Sorts positions, which avoids moving the groups and their ticket sets. Greater revenue goes
  // first, then the label in ascending order; full ties keep the order in which the groups were
  // found.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return found[a].revenue != found[b].revenue ? found[a].revenue > found[b].revenue : found[a].label < found[b].label;
  });
  // The ticket column does not add up to the number of sales: a sale with lines in two groups
  // appears in both, which is why no overall ticket figure is derived from it.
  for (std::size_t i : order)
    t.rows.push_back({{"label", found[i].label},
                      {"units", fixedText(found[i].units)},
                      {"revenue", fixedText(found[i].revenue)},
                      {"discounts", fixedText(found[i].discounts)},
                      {"tickets", countText(std::ssize(found[i].sales))}});
  const char* head = group == "product"    ? "Producto"
                     : group == "category" ? "Categoría"
                     : group == "brand"    ? "Marca"
                                           : "Combinación";
  t.columns = {{"label", head, "text"},
               {"units", "Unidades", "number"},
               {"revenue", "Importe de líneas", "money"},
               {"discounts", "Descuentos de línea", "money"},
               {"tickets", "Tickets", "number"}};
  t.kpis.push_back({"units", "Unidades vendidas", "number", fixedText(units), std::nullopt});
  t.kpis.push_back({"revenue", "Importe de líneas", "money", fixedText(revenue), std::nullopt});
  t.notes = {
      "Importe de cada línea vendida con sus impuestos, antes de descuentos globales de la venta; sólo ventas "
      "completadas."};
  return t;
}

// Lists variants with stock that sold no more than slowUnits in a window of slowDays. Both ends of
// the window are whole days: with a period ending on day 100 and slowDays 30 it starts on day 71
// and covers days 71 to 100.
Table slowMovingReport(Scope& s) {
  Table t;
  // The window ends where the period ends and reaches slowDays back.
  std::string windowFrom = dayStartIso(s, s.period.current.to + 1 - s.q.slowDays);
  Where w;
  w.sql = "p.org_id = ? AND p.track_inventory = 1 AND p.status = 'active'";
  w.binds = {s.orgId};
  w = warehouseWhere(s, catalogWhere(s, w));
  // The two window dates must come first: the query names them ?1 and ?2 in its SELECT, ahead of
  // the bare placeholders of the filters, which are numbered from 3 on.
  std::vector<std::string> binds = {windowFrom, s.period.toIso};
  binds.insert(binds.end(), w.binds.begin(), w.binds.end());
  // Sales are read in subqueries and not joined, since a join would repeat each stock row once per
  // sale line and inflate the stock. HAVING drops variants whose stock adds up to zero or less
  // over the selected warehouses, and the slowest sellers come first.
  auto st = prepare(s.db,
                    std::string("SELECT ") + kVariantLabel +
                        ", SUM(st.quantity), COALESCE((SELECT SUM(l.quantity) FROM report_sale_lines l WHERE "
                        "l.variant_id = v.id AND l.completed_at >= ?1 AND l.completed_at < ?2), 0), (SELECT "
                        "MAX(l.completed_at) FROM report_sale_lines l WHERE l.variant_id = v.id) FROM stock st JOIN "
                        "warehouses wh ON wh.id = st.warehouse_id JOIN variants v ON v.id = st.variant_id JOIN "
                        "products p ON p.id = v.product_id WHERE " +
                        w.sql + " GROUP BY v.id HAVING SUM(st.quantity) > 0 ORDER BY 3, 1",
                    binds);
  while (st.step()) {
    // The limit is inclusive, so a variant that sold exactly slowUnits stays in the list.
    if (st.i64(2) > s.q.slowUnits) continue;
    // The last sale is looked up without the window, so it can be older than windowFrom; it is
    // null only when the variant has no sale line at all.
    t.rows.push_back({{"label", st.text(0)},
                      {"stock", fixedText(st.i64(1))},
                      {"unitsSold", fixedText(st.i64(2))},
                      {"lastSale", st.isNull(3) ? json(nullptr) : json(st.text(3))}});
  }
  t.columns = {{"label", "Combinación", "text"},
               {"stock", "Existencia", "number"},
               {"unitsSold", "Unidades vendidas en la ventana", "number"},
               {"lastSale", "Última venta", "date"}};
  t.kpis.push_back(
      {"slowItems", "Productos con poco movimiento", "number", countText(std::ssize(t.rows)), std::nullopt, true});
  t.notes = {"Productos con existencia que vendieron como máximo las unidades indicadas en los últimos " +
             std::to_string(s.q.slowDays) + " días del periodo."};
  return t;
}

// Gives one row per variant and warehouse, with zero and negative stock included. Units, valuation
// and unvalued units add up only the positive quantities.
Table inventoryReport(Scope& s) {
  Table t;
  Where w;
  w.sql = "p.org_id = ? AND p.track_inventory = 1 AND p.status <> 'archived'";
  w.binds = {s.orgId};
  w = warehouseWhere(s, catalogWhere(s, w));
  // The code shown belongs to the variant itself, not to one of its presentations; a primary code
  // is preferred, and the text is empty when there is none.
  auto st =
      prepare(s.db,
              std::string("SELECT ") + kVariantLabel +
                  ", wh.name, st.quantity, COALESCE((SELECT c.code FROM codes c WHERE c.variant_id = v.id AND "
                  "c.presentation_id IS NULL ORDER BY c.is_primary DESC LIMIT 1), ''), v.id FROM stock st JOIN "
                  "warehouses wh ON wh.id = st.warehouse_id JOIN variants v ON v.id = st.variant_id JOIN products "
                  "p ON p.id = v.product_id WHERE " +
                  w.sql + " ORDER BY 1, 2",
              w.binds);
  // Loaded once for the whole organization and looked up by variant id for each row, which avoids
  // a cost query per stock row.
  const auto costs = domain::variantCosts(s.db, s.orgId);
  std::int64_t units = 0, out = 0, unvalued = 0;
  // Wider than 64 bits because each product multiplies two values in ten-thousandths before it is
  // divided back, and the sum over all rows can also outgrow a 64-bit integer.
  __int128 valuation = 0;
  while (st.step()) {
    std::int64_t q = st.i64(2);
    if (q > 0) units += q;
    // Counts stock rows, so a variant that has run out in two warehouses adds 2.
    if (q <= 0) ++out;
    // The average of the received purchases, else the latest one's cost; none without a receipt.
    auto found = costs.find(st.text(4));
    std::optional<dec::Fixed> cost;
    if (found != costs.end()) cost = found->second.units > 0 ? found->second.average : found->second.last;
    // Stays null when no cost is known, which is different from the 0 shown for a variant with a
    // cost but no stock.
    json value = nullptr;
    // Adding half a unit before dividing rounds half up. For example, 2.5 units at 10.3333 are
    // 25000 × 103333 = 2583325000; plus 5000 and divided by 10000 this gives 258333, that is
    // 25.8333.
    if (cost) {
      // Only stock on hand has a value; rounded half up to the ten-thousandth like every product.
      __int128 v = q > 0 ? (static_cast<__int128>(q) * *cost + dec::kOne / 2) / dec::kOne : 0;
      valuation += v;
      value = fixedText(static_cast<std::int64_t>(v));
    } else if (q > 0) {
      unvalued += q;
    }
    t.rows.push_back({{"label", st.text(0)},
                      {"code", st.text(3)},
                      {"warehouse", st.text(1)},
                      {"quantity", fixedText(q)},
                      {"unitCost", cost ? json(fixedText(*cost)) : json(nullptr)},
                      {"value", value},
                      {"status", q > 0 ? "Con existencia" : "Agotado"}});
  }
  t.columns = {{"label", "Combinación", "text"},        {"code", "Código", "text"},
               {"warehouse", "Almacén", "text"},        {"quantity", "Existencia", "number"},
               {"unitCost", "Costo unitario", "money"}, {"value", "Valuación", "money"},
               {"status", "Situación", "text"}};
  t.kpis.push_back({"units", "Unidades en existencia", "number", fixedText(units), std::nullopt, true});
  // The total is capped at dec::kMax while still in the wide type; narrowing it first could wrap a
  // huge sum before the comparison.
  t.kpis.push_back({"inventoryValuation", "Valuación del inventario", "money",
                    fixedText(static_cast<std::int64_t>(std::min<__int128>(valuation, dec::kMax))), std::nullopt,
                    true});
  t.kpis.push_back({"unvaluedUnits", "Unidades sin costo", "number", fixedText(unvalued), std::nullopt, true});
  t.kpis.push_back({"outOfStock", "Agotados", "number", countText(out), std::nullopt, true});
  t.notes = {"Existencias actuales por almacén, no del periodo.",
             "Valuación: existencia × costo promedio de las compras recibidas (o el costo de la última recepción); las "
             "combinaciones sin compras recibidas no tienen costo y se cuentan como unidades sin costo."};
  return t;
}

// A lot's stock is not read from a column but is the sum of its movements, and lots with nothing
// left are excluded from the rows and from every figure.
Table lotsReport(Scope& s) {
  Table t;
  Where w;
  w.sql = "l.org_id = ?";
  w.binds = {s.orgId};
  w = catalogWhere(s, w);
  // In this query l is the lot and there is no st alias, so the warehouse and branch conditions
  // are added here instead of through warehouseWhere.
  if (auto v = s.q.id("warehouseId")) w.add("l.warehouse_id = ?", {*v});
  w.branches("wh.branch_id", s);
  // The WHERE clause uses the column alias q, which SQLite accepts but standard SQL does not.
  // Sorting on IS NULL first puts dated lots (0) ahead of those without a date (1).
  auto st = prepare(s.db,
                    std::string("SELECT ") + kVariantLabel +
                        ", wh.name, l.lot_code, l.expiration_date, COALESCE(l.supplier_name, ''), "
                        "COALESCE((SELECT SUM(m.quantity_delta) FROM lot_movements m WHERE m.lot_id = l.id), 0) AS q "
                        "FROM inventory_lots l JOIN warehouses wh ON wh.id = l.warehouse_id JOIN variants v ON v.id = "
                        "l.variant_id JOIN products p ON p.id = v.product_id WHERE " +
                        w.sql + " AND q > 0 ORDER BY l.expiration_date IS NULL, l.expiration_date, 1, 3",
                    w.binds);
  // Uses the business zone, so a lot changes status at local midnight.
  const Day today = localDay(s.period.zone, clock::nowMillis() / 1000);
  std::int64_t lots = 0, expired = 0, soon = 0, expiredUnits = 0;
  while (st.step()) {
    ++lots;
    // Only the first ten characters are parsed, which leaves the date when a time follows it, as
    // in "2030-05-01T00:00:00Z".
    std::optional<Day> expires = st.isNull(3) ? std::nullopt : parseDay(st.text(3).substr(0, 10));
    std::string status = "Sin caducidad";
    json days = nullptr;
    if (expires) {
      // Negative once the date has passed. With the limit of 30 days, -1 is "Caducado", 0 to 30
      // are "Por caducar" and 31 is "Vigente".
      days = countText(*expires - today);
      // A lot is still good on its expiry day.
      if (*expires < today)
        status = "Caducado", ++expired, expiredUnits += st.i64(5);
      else if (*expires - today <= kExpiringDays)
        status = "Por caducar", ++soon;
      else
        status = "Vigente";
    }
    t.rows.push_back({{"label", st.text(0)},
                      {"warehouse", st.text(1)},
                      {"lot", st.text(2)},
                      {"expiresAt", st.isNull(3) ? json(nullptr) : json(st.text(3))},
                      {"daysLeft", days},
                      {"quantity", fixedText(st.i64(5))},
                      {"supplier", st.text(4)},
                      {"status", status}});
  }
  t.columns = {{"label", "Combinación", "text"},
               {"warehouse", "Almacén", "text"},
               {"lot", "Lote", "text"},
               {"expiresAt", "Caducidad", "date"},
               {"daysLeft", "Días para caducar", "number"},
               {"quantity", "Existencia", "number"},
               {"supplier", "Proveedor", "text"},
               {"status", "Situación", "text"}};
  // The expired and expiring figures never overlap, and lots that are still far from their date or
  // have none appear only in this total.
  t.kpis.push_back({"lots", "Lotes con existencia", "number", countText(lots), std::nullopt, true});
  t.kpis.push_back({"expiredLots", "Lotes caducados", "number", countText(expired), std::nullopt, true});
  t.kpis.push_back({"expiringLots", "Por caducar en " + std::to_string(kExpiringDays) + " días", "number",
                    countText(soon), std::nullopt, true});
  t.kpis.push_back({"expiredUnits", "Unidades caducadas", "number", fixedText(expiredUnits), std::nullopt, true});
  t.notes = {
      "Lotes con existencia actual, por almacén, del que caduca primero al que no tiene caducidad; los "
      "días para caducar se cuentan desde hoy en la zona horaria del negocio."};
  return t;
}

}  // namespace veskar::reports
