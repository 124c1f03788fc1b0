/*
 * Matches a question against fixed Spanish phrases and, on a hit, builds the reply from database
 * queries limited to the caller's organization and, for sales, cash and stock, its branch. The
 * question is folded once, and the order of the tests in answerFromRecords decides which reply
 * wins when several phrases fit. Replies are ready-to-show text; a nullopt result means that no
 * shape matched.
 */
#include "help/business_answers.h"

#include <algorithm>
#include <vector>

#include "domain/import_text.h"
#include "domain/stock_ledger.h"
#include "util/clock.h"
#include "util/zone.h"

namespace veskar::help {

namespace {

using domain::importing::foldKey;

// Plain substring search, so the phrases have to be written the way foldKey leaves text. A stem
// such as "vend" covers many verb forms, and the trailing space in "como " keeps it from matching
// inside a longer word.
bool has(const std::string& folded, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return folded.find(w) != std::string::npos; });
}

std::string todaysSales(db::Connection& c, const Scope& s) {
  std::int64_t now = clock::nowMillis();
  // The day starts at midnight in the business's time zone, not in UTC. The zone functions work in
  // seconds and the clock in milliseconds, hence the division and the multiplication by 1000.
  std::int64_t from = zone::dayStart(s.timeZone, zone::localDay(s.timeZone, now / 1000)) * 1000;
  auto st = c.prepare(
      "SELECT COUNT(*), COALESCE(SUM(total), 0) FROM sales WHERE org_id = ? AND branch_id = ? AND status = "
      "'completed' AND completed_at >= ?");
  // The bound is compared with completed_at as ISO text, which works as long as both use the same
  // format.
  st.bindAll(s.orgId, s.branchId, clock::isoFromMillis(from));
  st.step();
  std::int64_t count = st.i64(0);
  if (count == 0) return "Hoy todavía no hay ventas completadas en esta sucursal.";
  return "Hoy llevas **" + std::to_string(count) + (count == 1 ? " venta" : " ventas") +
         "** completadas en esta sucursal por **" + moneyText(st.i64(1)) + "**.";
}

std::string openCash(db::Connection& c, const Scope& s) {
  auto st = c.prepare(
      "SELECT r.name, cs.opened_by_name, cs.opening_amount FROM cash_sessions cs JOIN registers r ON r.id = "
      "cs.register_id WHERE cs.org_id = ? AND cs.branch_id = ? AND cs.status = 'open' ORDER BY r.position");
  st.bindAll(s.orgId, s.branchId);
  std::vector<std::string> lines;
  while (st.step())
    lines.push_back("- " + st.text(0) + ": abierta por " + st.text(1) + " con fondo inicial de " +
                    moneyText(st.i64(2)));
  if (lines.empty()) return "No hay ninguna caja abierta en esta sucursal. Usa **Abrir caja** en el módulo Caja.";
  std::string out = "Cajas abiertas en esta sucursal:\n";
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Stocked variants of the branch at or below their reorder point (with a stock policy), or with
// at most kLowStock on hand (without one), fewest first.
constexpr std::int64_t kLowStock = 5 * dec::kOne;

std::string lowStock(db::Connection& c, const Scope& s) {
  // COALESCE picks the limit row by row: the policy's reorder point when there is one, else
  // kLowStock. The variant title is blanked for products without variants, so the line shows just
  // the product name. At most ten rows are listed.
  auto st = c.prepare(
      "SELECT p.name, CASE WHEN p.product_type = 'variant' THEN v.title ELSE '' END, w.name, st.quantity FROM stock st "
      "JOIN warehouses w ON w.id = st.warehouse_id "
      "JOIN variants v ON v.id = st.variant_id JOIN products p ON p.id = v.product_id LEFT JOIN stock_policies sp "
      "ON sp.warehouse_id = st.warehouse_id AND sp.variant_id = st.variant_id WHERE w.org_id = ?1 AND "
      "w.branch_id = ?2 AND w.status = 'active' AND p.status = 'active' AND v.status = 'active' AND "
      "p.track_inventory = 1 AND st.quantity <= COALESCE(sp.reorder_point, ?3) ORDER BY st.quantity, p.name LIMIT 10");
  st.bindAll(s.orgId, s.branchId, kLowStock);
  std::string lines;
  while (st.step()) {
    // Trims the fraction for reading: 12.5000 becomes 12.5 and 10.0000 becomes 10. This relies on
    // dec::format writing a decimal point; without one, the zeros of a whole 10 would be cut too.
    std::string qty = dec::format(st.i64(3));
    while (qty.back() == '0') qty.pop_back();
    if (qty.back() == '.') qty.pop_back();
    lines +=
        "- " + st.text(0) + (st.text(1).empty() ? "" : " · " + st.text(1)) + ": " + qty + " en " + st.text(2) + "\n";
  }
  if (lines.empty()) return "Ningún producto de esta sucursal está por debajo de su punto de reorden.";
  return "Productos con poco stock en esta sucursal:\n" + lines + "\nAjusta o recibe existencias desde **Stock**.";
}

struct Named {
  std::string id, name;
};

// The product whose whole name appears in the question (the longest such name wins).
std::optional<Named> productNamed(db::Connection& c, const std::string& orgId, const std::string& folded) {
  // Names are folded in code, so every active product of the organization is read for each lookup.
  auto st = c.prepare("SELECT id, name FROM products WHERE org_id = ? AND status = 'active'");
  st.bindAll(orgId);
  std::optional<Named> best;
  std::size_t bestLength = 0;
  while (st.step()) {
    std::string name = foldKey(st.text(1));
    // With "cafe" and "cafe molido" both in the question, the longer name wins whichever comes
    // first. The strict comparison also keeps a name that folds to nothing from matching
    // everything.
    if (name.size() > bestLength && folded.find(name) != std::string::npos) {
      best = Named{st.text(0), st.text(1)};
      bestLength = name.size();
    }
  }
  return best;
}

std::string productFacts(db::Connection& c, const Scope& s, const Named& p, bool wantsStock) {
  // The price list is chosen inside the join condition, so a variant without a price there still
  // gets a row, with a NULL amount that is reported as having no price.
  auto st = c.prepare(
      "SELECT v.id, v.title, vp.amount FROM variants v LEFT JOIN variant_prices vp ON vp.variant_id = v.id AND "
      "vp.price_list_id = (SELECT id FROM price_lists WHERE org_id = ?1 AND is_default = 1 LIMIT 1) WHERE "
      "v.product_id = ?2 AND v.status = 'active' ORDER BY v.position");
  st.bindAll(s.orgId, p.id);
  std::vector<std::string> warehouses;
  auto w = c.prepare("SELECT id FROM warehouses WHERE org_id = ? AND branch_id = ? AND status = 'active'");
  w.bindAll(s.orgId, s.branchId);
  while (w.step()) warehouses.push_back(w.text(0));
  std::string out = "**" + p.name + "**:\n";
  while (st.step()) {
    std::string line = "- " + st.text(1) + ": ";
    line += st.isNull(2) ? "sin precio en la lista general" : "precio " + moneyText(st.i64(2));
    if (wantsStock) {
      dec::Fixed stock = 0;
      // Adds up the branch's active warehouses. This is stock on hand, with goods held for
      // layaways still included.
      for (const auto& id : warehouses) stock += domain::onHandOf(c, id, st.text(0));
      std::string qty = dec::format(stock);
      while (qty.back() == '0') qty.pop_back();
      if (qty.back() == '.') qty.pop_back();
      line += " · existencia " + qty + " en esta sucursal";
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string moneyText(dec::Fixed value) {
  bool negative = value < 0;
  // Amounts carry four decimals, so dividing by 100 gives cents, and the added 50 rounds halves
  // away from zero because the sign was taken off first. For 12345000 this gives 123450 cents,
  // shown as $1,234.50.
  std::int64_t cents = ((negative ? -value : value) + 50) / 100;
  std::string whole = std::to_string(cents / 100), grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: in "1234" that is before
    // the 2.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(whole[i]);
  }
  std::string frac = std::to_string(cents % 100);
  if (frac.size() < 2) frac = "0" + frac;
  return std::string(negative ? "-$" : "$") + grouped + "." + frac;
}

std::optional<std::string> answerFromRecords(db::Connection& c, const Scope& scope, std::string_view question) {
  std::string f = foldKey(question);
  // Questions about how to do something should reach the guides, so this flag blocks most of the
  // record answers below.
  bool howTo = has(f, {"como ", "donde ", "pasos"});
  // Tested first, since "poco stock" also contains "stock" and would otherwise be taken for a
  // question about one product. The how-to flag is not consulted here.
  if (has(f, {"poco stock", "bajo stock", "poca existencia", "por agotarse", "se estan acabando"}))
    return lowStock(c, scope);
  if (!howTo && has(f, {"vend", "ventas"}) && has(f, {"hoy", "dia de hoy"})) return todaysSales(c, scope);
  // "¿Cómo consulto mis ventas?": today's figure, and where the rest is.
  if (has(f, {"ventas"}) && has(f, {"consult", "ver mis", "reporte", "revisar"}))
    return todaysSales(c, scope) +
           "\n\nPara otros periodos abre **Estadísticas**; para buscar una venta, **Consultas**.";
  if (!howTo && has(f, {"caja"}) && has(f, {"abierta", "abiertas", "esta abierta", "quien abrio"}))
    return openCash(c, scope);
  bool price = has(f, {"precio", "cuesta", "cuanto vale", "a cuanto"});
  bool stock = has(f, {"stock", "existencia", "quedan", "inventario de", "cuantos hay", "cuantas hay"});
  if (!howTo && (price || stock)) {
    // A question naming both price and stock gets both, as the price is part of each product
    // reply.
    if (auto product = productNamed(c, scope.orgId, f)) return productFacts(c, scope, *product, stock);
    // A question that speaks of products in general is not answered with "not found"; it falls
    // through to the guides.
    if (!has(f, {"productos", "poco stock"}))
      return std::string(
          "No encontré ese producto en tu catálogo. Escribe su nombre como aparece en **Productos** para consultar "
          "su precio o existencia.");
  }
  return std::nullopt;
}

}  // namespace veskar::help
