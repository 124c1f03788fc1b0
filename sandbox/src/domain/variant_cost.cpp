/*
 * Totals received purchase lines per variant in one pass over the receipts, then divides once at
 * the end so that rounding happens a single time.
 */
#include "domain/variant_cost.h"

namespace veskar::domain {

std::map<std::string, VariantCost> variantCosts(db::Connection& db, const std::string& orgId,
                                                const std::optional<std::string>& variantId) {
  auto st = db.prepare(
      "SELECT l.variant_id, l.unit_cost, rl.quantity FROM purchase_receipt_lines rl JOIN purchase_receipts r ON r.id "
      "= rl.receipt_id JOIN purchase_lines l ON l.id = rl.purchase_line_id JOIN purchases p ON p.id = l.purchase_id "
      "WHERE p.org_id = ?1 AND (?2 IS NULL OR l.variant_id = ?2) ORDER BY r.seq");
  // An absent variantId is bound as NULL, which switches the variant filter off.
  st.bindAll(orgId, variantId);
  struct Sum {
    dec::Fixed last = 0;
    __int128 units = 0, value = 0;  // cost × units leaves the fixed range before the division
  };
  std::map<std::string, Sum> sums;
  while (st.step()) {
    Sum& s = sums[st.text(0)];
    // Rows come in receipt order, so the latest one overwrites the earlier costs.
    s.last = st.i64(1);
    s.units += st.i64(2);
    s.value += static_cast<__int128>(st.i64(1)) * st.i64(2);
  }
  std::map<std::string, VariantCost> out;
  // Adding half the divisor rounds to nearest: value 8 over 3 units gives (8 + 1) / 3 = 3. Zero
  // units skip the division.
  for (const auto& [id, s] : sums)
    out[id] = {s.last, s.units > 0 ? static_cast<dec::Fixed>((s.value + s.units / 2) / s.units) : 0,
               static_cast<dec::Fixed>(s.units)};
  return out;
}

}  // namespace veskar::domain
