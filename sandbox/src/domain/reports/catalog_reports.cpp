// Products sold, slow-moving stock and stock on hand, from sale lines and the stock table.
#include "domain/reports/scope.h"

namespace veskar::reports {

namespace {
// A variant's name as people read it: the product, and the combination unless it is the
// only one ("Default").
const char* kVariantLabel =
    "p.name || CASE WHEN v.title IS NULL OR v.title = '' OR v.title = 'Default' THEN '' ELSE ' · ' || v.title END";

Where catalogWhere(const Scope& s, Where w) {
  if (auto v = s.q.id("productVariantId")) w.add("v.id = ?", {*v});
  if (auto v = s.q.id("productId")) w.add("p.id = ?", {*v});
  if (auto v = s.q.id("categoryId")) w.add("p.category_id = ?", {*v});
  if (auto v = s.q.id("brandId")) w.add("p.brand_id = ?", {*v});
  return w;
}

Where warehouseWhere(const Scope& s, Where w) {
  if (auto v = s.q.id("warehouseId")) w.add("st.warehouse_id = ?", {*v});
  return w.branches("wh.branch_id", s);
}
}  // namespace

Table productsReport(Scope& s) {
  Table t;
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
  w = catalogWhere(s, w);
  auto st = prepare(s.db,
                    "SELECT " + label +
                        ", SUM(l.quantity), SUM(l.total), SUM(l.discount), COUNT(DISTINCT l.sale_id) FROM "
                        "report_sale_lines l " +
                        (bySale ? "JOIN report_sales s ON s.sale_id = l.sale_id " : "") +
                        "JOIN variants v ON v.id = l.variant_id JOIN products p ON p.id = v.product_id" + join +
                        " WHERE " + w.sql + " GROUP BY " + key + " ORDER BY 3 DESC",
                    w.binds);
  std::int64_t units = 0, revenue = 0;
  while (st.step()) {
    units += st.i64(1), revenue += st.i64(2);
    t.rows.push_back({{"label", st.text(0)},
                      {"units", fixedText(st.i64(1))},
                      {"revenue", fixedText(st.i64(2))},
                      {"discounts", fixedText(st.i64(3))},
                      {"tickets", countText(st.i64(4))}});
  }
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

Table slowMovingReport(Scope& s) {
  Table t;
  // The window ends where the period ends and reaches slowDays back.
  std::string windowFrom = dayStartIso(s, s.period.current.to + 1 - s.q.slowDays);
  Where w;
  w.sql = "p.org_id = ? AND p.track_inventory = 1 AND p.status = 'active'";
  w.binds = {s.orgId};
  w = warehouseWhere(s, catalogWhere(s, w));
  std::vector<std::string> binds = {windowFrom, s.period.toIso};
  binds.insert(binds.end(), w.binds.begin(), w.binds.end());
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
    if (st.i64(2) > s.q.slowUnits) continue;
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

Table inventoryReport(Scope& s) {
  Table t;
  Where w;
  w.sql = "p.org_id = ? AND p.track_inventory = 1 AND p.status <> 'archived'";
  w.binds = {s.orgId};
  w = warehouseWhere(s, catalogWhere(s, w));
  auto st =
      prepare(s.db,
              std::string("SELECT ") + kVariantLabel +
                  ", wh.name, st.quantity, COALESCE((SELECT c.code FROM codes c WHERE c.variant_id = v.id AND "
                  "c.presentation_id IS NULL ORDER BY c.is_primary DESC LIMIT 1), '') FROM stock st JOIN "
                  "warehouses wh ON wh.id = st.warehouse_id JOIN variants v ON v.id = st.variant_id JOIN products "
                  "p ON p.id = v.product_id WHERE " +
                  w.sql + " ORDER BY 1, 2",
              w.binds);
  std::int64_t units = 0, out = 0;
  while (st.step()) {
    std::int64_t q = st.i64(2);
    if (q > 0) units += q;
    if (q <= 0) ++out;
    t.rows.push_back({{"label", st.text(0)},
                      {"code", st.text(3)},
                      {"warehouse", st.text(1)},
                      {"quantity", fixedText(q)},
                      {"status", q > 0 ? "Con existencia" : "Agotado"}});
  }
  t.columns = {{"label", "Combinación", "text"},
               {"code", "Código", "text"},
               {"warehouse", "Almacén", "text"},
               {"quantity", "Existencia", "number"},
               {"status", "Situación", "text"}};
  t.kpis.push_back({"units", "Unidades en existencia", "number", fixedText(units), std::nullopt, true});
  t.kpis.push_back({"outOfStock", "Agotados", "number", countText(out), std::nullopt, true});
  t.notes = {
      "Existencias actuales por almacén, no del periodo. El servicio de demostración no registra costos, así "
      "que no calcula la valuación."};
  return t;
}

}  // namespace veskar::reports
