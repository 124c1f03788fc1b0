// Promotions applied to completed sales, and the sales priced by an automatic rule.
#include "domain/reports/scope.h"

namespace veskar::reports {

namespace {
// The sale filters on `s` (report_sales) a table of sale rows `alias` is kept to.
Where soldWhere(const Scope& s, const std::string& alias, const std::string& fromIso, const std::string& toIso) {
  // Organization, time and branch are tested on `alias`, but register, user, customer and payment
  // method on `s`. A query using this must therefore join report_sales as `s` next to its own
  // table.
  Where w;
  w.sql = alias + ".org_id = ?";
  w.binds = {s.orgId};
  w.add(alias + ".completed_at >= ? AND " + alias + ".completed_at < ?", {fromIso, toIso})
      .branches(alias + ".branch_id", s);
  if (auto v = s.q.id("cashRegisterId")) w.add("s.register_id = ?", {*v});
  if (auto v = s.q.id("userId")) w.add("s.user_id = ?", {*v});
  if (auto v = s.q.id("customerId")) w.add("s.customer_id = ?", {*v});
  // EXISTS keeps a sale once even if it has several payments by that method; a join would repeat
  // its rows and inflate the sums.
  if (s.q.paymentMethod)
    w.add("EXISTS (SELECT 1 FROM sale_payments pm WHERE pm.sale_id = s.sale_id AND pm.method = ?)",
          {*s.q.paymentMethod});
  return w;
}

// Returns an empty text, not a null pointer, for a type it does not know. The caller tests the
// first character and then shows the stored type instead.
const char* promotionTypeLabel(const std::string& type) {
  // The names the promotions screen gives them.
  if (type == "percentage_discount") return "Porcentaje";
  if (type == "fixed_discount") return "Importe fijo";
  if (type == "quantity_price") return "Precio por cantidad";
  if (type == "buy_x_get_y") return "Lleva X, paga Y";
  return "";
}
}  // namespace

// Builds one row per promotion for the current period, then takes the KPIs from separate queries
// over the current and previous periods, because ticket counts cannot be added up from the rows.
Table promotionsReport(Scope& s) {
  Table t;
  auto totals = [&](const std::string& fromIso, const std::string& toIso) {
    // The catalog conditions are put on top of the sale conditions, and the query joins variants
    // as `v` and products as `p` so product data is at hand for each promoted line.
    Where w = catalogWhere(s, soldWhere(s, "pr", fromIso, toIso));
    // Grouping is by promotion id, so MAX picks one name and type if the stored rows differ.
    // DISTINCT counts a sale once per promotion even when several of its lines took it.
    return prepare(s.db,
                   "SELECT pr.promotion_id, MAX(pr.name), MAX(pr.type), COUNT(DISTINCT pr.sale_id), SUM(pr.quantity), "
                   "SUM(pr.discount) FROM report_sale_promotions pr JOIN report_sales s ON s.sale_id = pr.sale_id "
                   "JOIN variants v ON v.id = pr.variant_id JOIN products p ON p.id = v.product_id WHERE " +
                       w.sql + " GROUP BY pr.promotion_id ORDER BY 6 DESC, 2",
                   w.binds);
  };
  // Tickets that took any promotion: a sale with two promotions counts once.
  auto tickets = [&](const std::string& fromIso, const std::string& toIso) {
    // Uses the same filters and joins as the rows, so the discount total matches the sum of the
    // discount column. For tickets it differs: one sale with promotions A and B adds 1 to each row
    // but only 1 here.
    Where w = catalogWhere(s, soldWhere(s, "pr", fromIso, toIso));
    auto st = prepare(s.db,
                      "SELECT COUNT(DISTINCT pr.sale_id), COALESCE(SUM(pr.discount), 0) FROM report_sale_promotions pr "
                      "JOIN report_sales s ON s.sale_id = pr.sale_id JOIN variants v ON v.id = pr.variant_id JOIN "
                      "products p ON p.id = v.product_id WHERE " +
                          w.sql,
                      w.binds);
    // The aggregate returns one row even when nothing matched, with COALESCE making the discount
    // 0, so the step result needs no check.
    st.step();
    return std::pair{st.i64(0), st.i64(1)};
  };
  auto st = totals(s.period.fromIso, s.period.toIso);
  while (st.step()) {
    std::string type = st.text(2);
    const char* typeLabel = promotionTypeLabel(type);
    t.rows.push_back({{"label", st.text(1)},
                      {"type", *typeLabel ? std::string(typeLabel) : type},
                      {"tickets", countText(st.i64(3))},
                      {"units", fixedText(st.i64(4))},
                      {"discount", fixedText(st.i64(5))}});
  }
  t.columns = {{"label", "Promoción", "text"},
               {"type", "Tipo", "text"},
               {"tickets", "Tickets", "number"},
               {"units", "Unidades con promoción", "number"},
               {"discount", "Descuento otorgado", "money"}};
  // The previous period feeds only the comparison figures; it adds no rows to the table.
  auto [nowTickets, nowDiscount] = tickets(s.period.fromIso, s.period.toIso);
  auto [beforeTickets, beforeDiscount] = tickets(s.period.previousFromIso, s.period.previousToIso);
  t.kpis.push_back(
      {"discount", "Descuento por promociones", "money", fixedText(nowDiscount), fixedText(beforeDiscount)});
  t.kpis.push_back({"tickets", "Tickets con promoción", "number", countText(nowTickets), countText(beforeTickets)});
  t.notes = {
      "Promociones aplicadas a las líneas de ventas completadas en el periodo, con el descuento que dieron; "
      "un ticket con varias promociones cuenta en cada una."};
  return t;
}

// Groups automatically priced sales by rule, or by price list when groupBy is "price_list"; any
// other value gives rules. Units and net are those of the whole sale.
Table pricingReport(Scope& s) {
  Table t;
  const bool byList = s.q.groupBy.value_or("rule") == "price_list";
  // Catalog filters keep the sales holding at least one matching line.
  auto where = [&](const std::string& fromIso, const std::string& toIso) {
    // Shared by the rows and by both totals, so the KPIs and the table cover the same sales. Sales
    // with no rule id are dropped here.
    Where w = soldWhere(s, "pc", fromIso, toIso);
    w.add("pc.rule_id IS NOT NULL");
    withMatchingLine(s, w, "report_sale_lines", "l.sale_id = pc.sale_id");
    return w;
  };
  // Ends in WHERE so the condition text can follow directly, and joins report_sales as `s`, which
  // the conditions and the sums both need.
  const char* from = " FROM report_sale_pricing pc JOIN report_sales s ON s.sale_id = pc.sale_id WHERE ";
  Where w = where(s.period.fromIso, s.period.toIso);
  // GROUP BY treats NULLs as equal, so sales priced without a price list share one row, and a
  // group with no stored name gets an empty label. Grouping by id keeps lists or rules with equal
  // names apart.
  auto st = prepare(s.db,
                    std::string("SELECT ") +
                        (byList ? "MAX(COALESCE(pc.price_list_name, ''))" : "MAX(COALESCE(pc.rule_name, ''))") +
                        ", COUNT(*), SUM(s.units), SUM(s.total)" + from + w.sql + " GROUP BY " +
                        (byList ? "pc.price_list_id" : "pc.rule_id") + " ORDER BY 4 DESC, 1",
                    w.binds);
  while (st.step())
    t.rows.push_back({{"label", st.text(0)},
                      {"tickets", countText(st.i64(1))},
                      {"units", fixedText(st.i64(2))},
                      {"net", fixedText(st.i64(3))}});
  t.columns = {{"label", byList ? "Lista de precios" : "Regla aplicada", "text"},
               {"tickets", "Tickets", "number"},
               {"units", "Unidades", "number"},
               {"net", "Ventas netas", "money"}};
  // Repeats the query without GROUP BY for either period; a period with no such sales gives 0 and
  // 0.
  auto totals = [&](const std::string& fromIso, const std::string& toIso) {
    Where tw = where(fromIso, toIso);
    auto ts = prepare(s.db, std::string("SELECT COUNT(*), COALESCE(SUM(s.total), 0)") + from + tw.sql, tw.binds);
    ts.step();
    return std::pair{ts.i64(0), ts.i64(1)};
  };
  auto [nowTickets, nowNet] = totals(s.period.fromIso, s.period.toIso);
  auto [beforeTickets, beforeNet] = totals(s.period.previousFromIso, s.period.previousToIso);
  t.kpis.push_back({"net", "Ventas con precio automático", "money", fixedText(nowNet), fixedText(beforeNet)});
  t.kpis.push_back(
      {"tickets", "Tickets con precio automático", "number", countText(nowTickets), countText(beforeTickets)});
  t.notes = {
      "Ventas completadas del periodo cuyo precio fijó una regla automática (por ejemplo mayoreo), con la "
      "lista de precios que aplicó."};
  return t;
}

}  // namespace veskar::reports
