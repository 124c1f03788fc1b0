/*
 * Turns promotions and price rules from request JSON into checked structs, keeps them in the
 * database and renders them back as JSON with a Spanish explanation. The parse functions check a
 * body and look up its targets, the store functions insert or update the row and replace its
 * targets, and the load functions rebuild the struct with current target names. Parsing sets no id
 * or timestamps, so the caller has to fill them before storing. Both kinds of owner share the
 * price_targets table, told apart by owner id alone. For pricing, terms(), appliesAt() and
 * targetsMatch() supply the numbers, the time window and the eligible lines.
 */
#include "domain/promotions.h"

#include <regex>
#include <set>

#include "http/api.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/zone.h"

namespace veskar::domain {

using nlohmann::json;

namespace {

// The organization is part of each query, so an id from another organization looks the same as one
// that does not exist. A variant is checked through its product. Any type other than the first
// three is looked up as a brand, so callers must pass one of the four known types.
std::optional<std::string> targetName(db::Connection& c, const std::string& orgId, const std::string& type,
                                      const std::string& id) {
  const char* sql = type == "product" ? "SELECT name FROM products WHERE id = ? AND org_id = ?"
                    : type == "variant"
                        ? "SELECT p.name || ' · ' || v.name FROM variants v JOIN products p ON p.id = v.product_id "
                          "WHERE v.id = ? AND p.org_id = ?"
                    : type == "category" ? "SELECT name FROM categories WHERE id = ? AND org_id = ?"
                                         : "SELECT name FROM brands WHERE id = ? AND org_id = ?";
  auto st = c.prepare(sql);
  st.bindAll(id, orgId);
  if (!st.step()) return std::nullopt;
  return st.text(0);
}

// Stops at the first bad target. The targets come back in request order, with names filled in and
// ids left empty for storeTargets to derive.
std::vector<PriceTarget> parseTargets(db::Connection& c, const std::string& orgId, const api::Fields& f) {
  const json& list = f.array("targets", 1, 500);
  std::vector<PriceTarget> out;
  std::set<std::pair<std::string, std::string>> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    api::Fields t(list[i], f.path("targets") + "[" + std::to_string(i) + "]");
    t.strict({"targetType", "targetId"});
    PriceTarget target;
    target.type = t.oneOf("targetType", {"product", "variant", "category", "brand"});
    target.targetId = t.uuid("targetId");
    // Duplicates are judged by type and id together, before the database lookup is spent on them.
    if (!seen.insert({target.type, target.targetId}).second)
      api::fail(422, "validation_error", "No repitas el mismo alcance.");
    auto name = targetName(c, orgId, target.type, target.targetId);
    // `*name` is read right after this, so the code depends on api::fail not returning.
    if (!name) api::fail(422, "invalid_target", "Uno de los productos, categorías o marcas elegidos no existe.");
    target.name = *name;
    out.push_back(std::move(target));
  }
  return out;
}

// Names are looked up at load time rather than stored, so a renamed product shows its new name. A
// target whose row is gone stays in the list under a placeholder name instead of making the whole
// load fail.
std::vector<PriceTarget> loadTargets(db::Connection& c, const std::string& orgId, const std::string& ownerId) {
  std::vector<PriceTarget> out;
  auto st = c.prepare("SELECT id, target_type, target_id FROM price_targets WHERE owner_id = ? ORDER BY position");
  st.bindAll(ownerId);
  while (st.step()) {
    PriceTarget t{st.text(0), st.text(1), st.text(2), ""};
    t.name = targetName(c, orgId, t.type, t.targetId).value_or("Producto eliminado");
    out.push_back(std::move(t));
  }
  return out;
}

// Replaces the owner's whole target list, so passing a partial list drops the rest. The index is
// saved as the position, which is what loadTargets sorts by.
void storeTargets(db::Connection& c, const std::string& ownerId, const std::vector<PriceTarget>& targets) {
  c.run("DELETE FROM price_targets WHERE owner_id = ?", ownerId);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    // A target without an id gets one built from owner, type and target, so saving the same scope
    // again does not depend on knowing the old id. The derived id goes to the database only; the
    // caller's struct keeps its empty one until it is reloaded.
    std::string id = t.id.empty() ? crypto::uuidFromName(ownerId + ":" + t.type + ":" + t.targetId) : t.id;
    c.run("INSERT INTO price_targets VALUES(?,?,?,?,?)", id, ownerId, static_cast<std::int64_t>(i), t.type, t.targetId);
  }
}

json targetsJson(const std::vector<PriceTarget>& targets) {
  // Starting from an explicit array makes an empty list come out as [] rather than null.
  json out = json::array();
  for (const auto& t : targets)
    out.push_back({{"id", t.id}, {"targetType", t.type}, {"targetId", t.targetId}, {"targetName", t.name}});
  return out;
}

std::string joinNames(const std::vector<PriceTarget>& targets) {
  std::string out;
  for (const auto& t : targets) out += (out.empty() ? "" : ", ") + t.name;
  return out;
}

// Decimal columns hold the ten-thousandths as integers, so no conversion is needed; the wrapper
// marks which columns are decimals and which are plain counts.
std::optional<dec::Fixed> optFixed(const db::Stmt& st, int col) { return st.optI64(col); }

// promotionFrom reads these columns by number. Adding or moving one here means renumbering there.
// The text ends at the table name so that callers can append their own WHERE.
constexpr const char* kPromotionCols =
    "SELECT id, org_id, name, description, status, type, priority, stackable, percentage_off, fixed_amount, "
    "quantity_required, quantity_price, buy_quantity, pay_quantity, minimum_quantity, minimum_amount, starts_at, "
    "ends_at, created_at, updated_at FROM promotions";

// Expects `st` to be on a row. The targets need p.orgId and p.id, so they are loaded after those
// are read, with further queries while `st` is still open.
Promotion promotionFrom(db::Connection& c, const db::Stmt& st) {
  Promotion p;
  p.id = st.text(0), p.orgId = st.text(1), p.name = st.text(2), p.description = st.optText(3);
  p.status = st.text(4), p.type = st.text(5), p.priority = st.i64(6), p.stackable = st.flag(7);
  p.percentageOff = optFixed(st, 8), p.fixedAmount = optFixed(st, 9), p.quantityRequired = st.optI64(10);
  p.quantityPrice = optFixed(st, 11), p.buyQuantity = st.optI64(12), p.payQuantity = st.optI64(13);
  p.minimumQuantity = optFixed(st, 14), p.minimumAmount = optFixed(st, 15);
  p.startsAt = st.optI64(16), p.endsAt = st.optI64(17), p.createdAt = st.text(18), p.updatedAt = st.text(19);
  p.targets = loadTargets(c, p.orgId, p.id);
  return p;
}

// The left join with COALESCE keeps a rule in the results even when its price list row is missing;
// its list name is then empty. The column order is tied to the numbers in ruleFrom.
constexpr const char* kRuleCols =
    "SELECT r.id, r.org_id, r.name, r.status, r.condition_type, r.threshold, r.quantity_mode, r.price_list_id, "
    "COALESCE(l.name, ''), r.priority, r.created_at, r.updated_at FROM pricing_rules r "
    "LEFT JOIN price_lists l ON l.id = r.price_list_id";

PriceRule ruleFrom(db::Connection& c, const db::Stmt& st) {
  PriceRule r;
  r.id = st.text(0), r.orgId = st.text(1), r.name = st.text(2), r.status = st.text(3);
  r.conditionType = st.text(4), r.threshold = st.i64(5), r.quantityMode = st.text(6), r.priceListId = st.text(7);
  r.priceListName = st.text(8), r.priority = st.i64(9), r.createdAt = st.text(10), r.updatedAt = st.text(11);
  r.targets = loadTargets(c, r.orgId, r.id);
  return r;
}

// Returns milliseconds, the unit appliesAt compares, or nullopt when the field is absent. `body`
// is needed next to `f` because the raw value is read from it.
std::optional<std::int64_t> instantField(const api::Fields& f, const json& body, const char* key,
                                         const std::string& zone) {
  if (!f.has(key)) return std::nullopt;
  // Checked before get<std::string>(), which would throw a JSON type error on a number or object
  // instead of naming the field.
  if (!body.at(key).is_string()) api::invalid(f.path(key), "debe ser una fecha y hora ISO 8601");
  auto instant = zone::instantFrom(body.at(key).get<std::string>(), zone);
  if (!instant) api::invalid(f.path(key), "debe ser una fecha y hora ISO 8601");
  return instant;
}

}  // namespace

// One matching target is enough, and an empty list matches nothing. A product target covers its
// variants too, since it compares only the product id.
bool targetsMatch(const std::vector<PriceTarget>& targets, const TargetKeys& k) {
  for (const auto& t : targets) {
    if (t.type == "product" && t.targetId == k.productId) return true;
    if (t.type == "variant" && t.targetId == k.variantId) return true;
    // A product without a category must not reach the dereference, and simply fails to match;
    // brands work the same way.
    if (t.type == "category" && k.categoryId && t.targetId == *k.categoryId) return true;
    if (t.type == "brand" && k.brandId && t.targetId == *k.brandId) return true;
  }
  return false;
}

// Missing figures become 0, which makes offerDiscount give nothing for the type that needs them.
// The minimums stay optional, because there an absent value means no minimum at all.
OfferTerms Promotion::terms() const {
  OfferTerms t;
  t.type = type;
  t.percentageOff = percentageOff.value_or(0);
  t.fixedAmount = fixedAmount.value_or(0);
  t.quantityRequired = quantityRequired.value_or(0);
  t.quantityPrice = quantityPrice.value_or(0);
  t.buyQuantity = buyQuantity.value_or(0);
  t.payQuantity = payQuantity.value_or(0);
  t.minimumQuantity = minimumQuantity;
  t.minimumAmount = minimumAmount;
  return t;
}

// The start is included and the end is not: with an end of 1000, the promotion applies at 999 but
// no longer at 1000. Two promotions can therefore meet at one instant without overlapping. A
// missing bound leaves that side open.
bool Promotion::appliesAt(std::int64_t millis) const {
  return status == "active" && (!startsAt || *startsAt <= millis) && (!endsAt || millis < *endsAt);
}

std::string orgZone(db::Connection& c, const std::string& orgId) {
  auto st = c.prepare("SELECT timezone FROM organizations WHERE id = ?");
  st.bindAll(orgId);
  // The fallback zone is used when the organization has no row.
  return st.step() ? st.text(0) : "America/Mexico_City";
}

// Figures belonging to other types are accepted and kept, but only those the chosen type needs are
// required. Checks run from single fields to combinations and end with the targets, so the
// database is queried only for a body that is otherwise valid.
Promotion parsePromotion(db::Connection& c, const std::string& orgId, const json& body, const std::string& zone) {
  api::Fields f(body);
  f.strict({"name", "description", "status", "type", "priority", "stackable", "percentageOff", "fixedAmount",
            "quantityPrice", "minimumQuantity", "minimumAmount", "quantityRequired", "buyQuantity", "payQuantity",
            "startsAt", "endsAt", "targets"});
  Promotion p;
  p.orgId = orgId;
  p.name = f.str("name", 1, 160);
  p.description = f.optText("description", 4000);
  // Without a status in the body, the default of the struct stands.
  if (f.has("status")) p.status = f.oneOf("status", {"active", "inactive", "archived"});
  p.type = f.oneOf("type", {"percentage_discount", "fixed_discount", "quantity_price", "buy_x_get_y"});
  p.priority = f.optInteger("priority", -100000, 100000).value_or(0);
  p.stackable = f.optBool("stackable").value_or(false);
  p.percentageOff = f.optDecimal("percentageOff");
  p.fixedAmount = f.optDecimal("fixedAmount");
  p.quantityPrice = f.optDecimal("quantityPrice");
  p.minimumQuantity = f.optDecimal("minimumQuantity");
  p.minimumAmount = f.optDecimal("minimumAmount");
  // These bounds fit the conditions in offerDiscount, which needs a positive pack size and at
  // least one paid unit.
  p.quantityRequired = f.optInteger("quantityRequired", 2, 1000000);
  p.buyQuantity = f.optInteger("buyQuantity", 2, 1000000);
  p.payQuantity = f.optInteger("payQuantity", 1, 1000000);
  // The instants are compared, not the texts: "10:00-06:00" is later than "12:00Z".
  p.startsAt = instantField(f, body, "startsAt", zone);
  p.endsAt = instantField(f, body, "endsAt", zone);

  auto refuse = [](const char* message) { api::fail(422, "validation_error", message); };
  // Equal instants are refused as well, since a window that excludes its end would contain no
  // moment at all.
  if (p.startsAt && p.endsAt && *p.startsAt >= *p.endsAt) refuse("La fecha final debe ser posterior a la inicial.");
  // A promotion without a minimum leaves the field out; zero is not a way to say so.
  if (p.minimumQuantity && *p.minimumQuantity == 0) refuse("La cantidad mínima debe ser mayor que cero.");
  if (p.minimumAmount && *p.minimumAmount == 0) refuse("El importe mínimo debe ser mayor que cero.");
  // The upper limit is compared in fixed point, so 100 stands as 1000000 and 100.0001 is already
  // too much.
  if (p.type == "percentage_discount" &&
      (!p.percentageOff || *p.percentageOff <= 0 || *p.percentageOff > dec::fromInt(100)))
    refuse("El porcentaje debe ser mayor que 0 y máximo 100.");
  if (p.type == "fixed_discount" && (!p.fixedAmount || *p.fixedAmount <= 0))
    refuse("El descuento fijo debe ser mayor que cero.");
  if (p.type == "quantity_price" && (!p.quantityRequired || !p.quantityPrice))
    refuse("La promoción por cantidad requiere cantidad y precio de paquete.");
  // Paying for as many units as are taken would leave none free, so 3 for 2 passes and 3 for 3
  // does not. offerDiscount ignores an offer that breaks this.
  if (p.type == "buy_x_get_y" && (!p.buyQuantity || !p.payQuantity || *p.payQuantity >= *p.buyQuantity))
    refuse("La cantidad pagada debe ser menor que la cantidad llevada.");
  p.targets = parseTargets(c, orgId, f);
  return p;
}

PriceRule parsePriceRule(db::Connection& c, const std::string& orgId, const json& body) {
  api::Fields f(body);
  f.strict({"name", "status", "conditionType", "threshold", "quantityMode", "priceListId", "priority", "targets"});
  PriceRule r;
  r.orgId = orgId;
  r.name = f.str("name", 1, 160);
  if (f.has("status")) r.status = f.oneOf("status", {"active", "inactive", "archived"});
  r.conditionType = f.oneOf("conditionType", {"minimum_quantity", "minimum_amount"});
  // Nineteen characters is the longest text the pattern below accepts: fourteen digits, the point
  // and four decimals.
  std::string threshold = f.str("threshold", 1, 19);
  // Signs, leading zeros and a fifth decimal are refused: "12.5" and "0.25" pass, "012", "-1" and
  // "1.23456" do not. At most eighteen digits remain once scaled to ten-thousandths, which fits in
  // 64 bits. The dereference of dec::parse below relies on this check, so widening the pattern
  // means revisiting it.
  static const std::regex shape(R"(^(0|[1-9][0-9]{0,13})(\.[0-9]{1,4})?$)");
  if (!std::regex_match(threshold, shape)) api::invalid(f.path("threshold"), "debe ser un número decimal");
  r.threshold = *dec::parse(threshold);
  // Needed because "0" and "0.00" satisfy the pattern.
  if (r.threshold == 0) api::fail(422, "validation_error", "El umbral debe ser mayor que cero.");
  if (f.has("quantityMode")) r.quantityMode = f.oneOf("quantityMode", {"entered", "base"});
  r.priceListId = f.uuid("priceListId");
  // The list has to be active when the rule is saved. Loading does not repeat this test, so a list
  // deactivated later still shows up in its rules.
  auto list = c.prepare("SELECT name FROM price_lists WHERE id = ? AND org_id = ? AND status = 'active'");
  list.bindAll(r.priceListId, orgId);
  if (!list.step()) api::fail(422, "invalid_price_list", "La lista de precios no está activa.");
  // Kept in the struct so the explanation can name the list without a reload; storePriceRule does
  // not save it.
  r.priceListName = list.text(0);
  r.priority = f.optInteger("priority", -100000, 100000).value_or(0);
  r.targets = parseTargets(c, orgId, f);
  return r;
}

std::vector<Promotion> loadPromotions(db::Connection& c, const std::string& orgId) {
  std::vector<Promotion> out;
  // seq grows with each new promotion and survives edits, so the newest created comes first and an
  // edit does not move a row.
  auto st = c.prepare(std::string(kPromotionCols) + " WHERE org_id = ? ORDER BY seq DESC");
  st.bindAll(orgId);
  while (st.step()) out.push_back(promotionFrom(c, st));
  return out;
}

std::optional<Promotion> loadPromotion(db::Connection& c, const std::string& orgId, const std::string& id) {
  auto st = c.prepare(std::string(kPromotionCols) + " WHERE org_id = ? AND id = ?");
  st.bindAll(orgId, id);
  // An id of another organization gives nullopt, exactly like an unknown one.
  if (!st.step()) return std::nullopt;
  return promotionFrom(c, st);
}

std::vector<PriceRule> loadPriceRules(db::Connection& c, const std::string& orgId) {
  std::vector<PriceRule> out;
  // Columns are qualified because the joined price_lists table also has id, org_id, name and
  // status.
  auto st = c.prepare(std::string(kRuleCols) + " WHERE r.org_id = ? ORDER BY r.seq DESC");
  st.bindAll(orgId);
  while (st.step()) out.push_back(ruleFrom(c, st));
  return out;
}

std::optional<PriceRule> loadPriceRule(db::Connection& c, const std::string& orgId, const std::string& id) {
  auto st = c.prepare(std::string(kRuleCols) + " WHERE r.org_id = ? AND r.id = ?");
  st.bindAll(orgId, id);
  if (!st.step()) return std::nullopt;
  return ruleFrom(c, st);
}

// Inserts a new promotion or updates the one with the same id. On an update the organization,
// creation time and seq keep their stored values, whatever `p` carries.
void storePromotion(db::Connection& c, const Promotion& p) {
  // VALUES names no columns, so the arguments must follow the table's column order, with seq last.
  // p.id is bound twice, the second time for the seq lookup: an existing row passes its own seq, a
  // new one gets the highest plus one, and the first row in an empty table gets 1.
  c.run(
      "INSERT INTO promotions VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
      "COALESCE((SELECT seq FROM promotions WHERE id = ?), (SELECT COALESCE(MAX(seq), 0) + 1 FROM promotions))) "
      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, description = excluded.description, "
      "status = excluded.status, type = excluded.type, priority = excluded.priority, stackable = excluded.stackable, "
      "percentage_off = excluded.percentage_off, fixed_amount = excluded.fixed_amount, "
      "quantity_required = excluded.quantity_required, quantity_price = excluded.quantity_price, "
      "buy_quantity = excluded.buy_quantity, pay_quantity = excluded.pay_quantity, "
      "minimum_quantity = excluded.minimum_quantity, minimum_amount = excluded.minimum_amount, "
      "starts_at = excluded.starts_at, ends_at = excluded.ends_at, updated_at = excluded.updated_at",
      p.id, p.orgId, p.name, p.description, p.status, p.type, p.priority, p.stackable, p.percentageOff, p.fixedAmount,
      p.quantityRequired, p.quantityPrice, p.buyQuantity, p.payQuantity, p.minimumQuantity, p.minimumAmount, p.startsAt,
      p.endsAt, p.createdAt, p.updatedAt, p.id);
  // p.targets must hold the complete list, because the stored one is deleted first.
  storeTargets(c, p.id, p.targets);
}

// Follows the same scheme as storePromotion: seq, organization and creation time survive an
// update, and r.id is bound again at the end for the seq lookup.
void storePriceRule(db::Connection& c, const PriceRule& r) {
  c.run(
      "INSERT INTO pricing_rules VALUES(?,?,?,?,?,?,?,?,?,?,?,"
      "COALESCE((SELECT seq FROM pricing_rules WHERE id = ?), (SELECT COALESCE(MAX(seq), 0) + 1 FROM pricing_rules))) "
      "ON CONFLICT(id) DO UPDATE SET name = excluded.name, status = excluded.status, "
      "condition_type = excluded.condition_type, threshold = excluded.threshold, "
      "quantity_mode = excluded.quantity_mode, price_list_id = excluded.price_list_id, "
      "priority = excluded.priority, updated_at = excluded.updated_at",
      r.id, r.orgId, r.name, r.status, r.conditionType, r.threshold, r.quantityMode, r.priceListId, r.priority,
      r.createdAt, r.updatedAt, r.id);
  storeTargets(c, r.id, r.targets);
}

// Rounds ten-thousandths to cents, with halves going away from zero: 12345.6789 becomes
// "$12,345.68" and -0.005 becomes "-$0.01".
std::string moneyText(dec::Fixed value) {
  // Division truncates toward zero, so the 50 has to carry the sign of the value for both sides to
  // round alike.
  dec::Fixed cents = (value + (value >= 0 ? 50 : -50)) / 100;
  // The sign is taken after rounding, so -0.0049 prints as "$0.00" without a minus.
  bool negative = cents < 0;
  if (negative) cents = -cents;
  std::string whole = std::to_string(cents / 100);
  // Working from the right keeps the earlier positions valid: "1234567" becomes "1234,567" and
  // then "1,234,567". Three digits or fewer never enter the loop.
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ",");
  std::string frac = std::to_string(cents % 100);
  // Five cents must read "05", or 1.05 would print as "$1.5".
  if (frac.size() < 2) frac.insert(0, "0");
  return std::string(negative ? "-" : "") + "$" + whole + "." + frac;
}

// Trims "12.5000" to "12.5" and "100.0000" to "100". The decimal point is what stops the loop
// before the zeros of the whole part, so this depends on dec::format writing one.
std::string shortNumber(dec::Fixed value) {
  std::string s = dec::format(value);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Gives the short label of the offer's terms, such as "10 % de descuento", "3 por $50.00" or "3 ×
// 2", without targets, minimums or dates. Any type not tested above the last line is written as
// buy and pay quantities.
std::string promotionSnapshot(const Promotion& p) {
  if (p.type == "percentage_discount") return shortNumber(p.percentageOff.value_or(0)) + " % de descuento";
  if (p.type == "fixed_discount") return moneyText(p.fixedAmount.value_or(0)) + " de descuento";
  if (p.type == "quantity_price")
    return std::to_string(p.quantityRequired.value_or(0)) + " por " + moneyText(p.quantityPrice.value_or(0));
  return std::to_string(p.buyQuantity.value_or(0)) + " × " + std::to_string(p.payQuantity.value_or(0));
}

// Builds the text from the current field values, so it follows every edit. `zone` affects only how
// the dates read, not when the promotion applies.
std::string promotionExplanation(const Promotion& p, const std::string& zone) {
  std::string names = joinNames(p.targets);
  std::string out;
  if (p.type == "percentage_discount")
    out = shortNumber(p.percentageOff.value_or(0)) + " % de descuento en " + names + ".";
  else if (p.type == "fixed_discount")
    out = moneyText(p.fixedAmount.value_or(0)) + " de descuento una sola vez sobre el total elegible de " + names + ".";
  else if (p.type == "quantity_price")
    out = std::to_string(p.quantityRequired.value_or(0)) + " piezas por " + moneyText(p.quantityPrice.value_or(0)) +
          " en " + names + ".";
  else
    out = "Lleva " + std::to_string(p.buyQuantity.value_or(0)) + " y paga " +
          std::to_string(p.payQuantity.value_or(0)) + " en " + names + ".";
  if (p.minimumQuantity) out += " Desde " + shortNumber(*p.minimumQuantity) + " piezas elegibles.";
  if (p.minimumAmount) out += " Compra elegible desde " + moneyText(*p.minimumAmount) + ".";
  // The three cases cover both bounds, only a start and only an end; with neither, no sentence
  // about dates is added.
  if (p.startsAt && p.endsAt)
    out += " Vigente del " + zone::localText(*p.startsAt, zone) + " al " + zone::localText(*p.endsAt, zone) + ".";
  else if (p.startsAt)
    out += " Vigente desde el " + zone::localText(*p.startsAt, zone) + ".";
  else if (p.endsAt)
    out += " Vigente hasta el " + zone::localText(*p.endsAt, zone) + ".";
  out += p.stackable ? " Se acumula con otras promociones." : " No se acumula con otras promociones.";
  return out;
}

// The threshold is a count of pieces or an amount of money depending on the condition, hence the
// two formats. The note about packages appears only for quantity rules in "base" mode.
std::string priceRuleExplanation(const PriceRule& r) {
  std::string from = r.conditionType == "minimum_quantity"
                         ? "Desde " + shortNumber(r.threshold) + " piezas" +
                               (r.quantityMode == "base" ? " (los paquetes cuentan por su contenido)" : "")
                         : "Desde " + moneyText(r.threshold) + " de compra";
  return from + " de " + joinNames(r.targets) + ", toda la venta usa la lista " + r.priceListName + ".";
}

json promotionJson(const Promotion& p, const std::string& zone) {
  auto num = [](const std::optional<dec::Fixed>& v) { return api::moneyOrNull(v); };
  // Both branches are wrapped in json because a number and nullptr have no common type for the
  // conditional operator.
  auto count = [](const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); };
  // Instants go out as ISO text made from the milliseconds, while the explanation shows the same
  // moments in `zone`.
  auto instant = [](const std::optional<std::int64_t>& v) {
    return v ? json(clock::isoFromMillis(*v)) : json(nullptr);
  };
  return {{"id", p.id},
          {"organizationId", p.orgId},
          {"name", p.name},
          {"description", api::toJsonOrNull(p.description)},
          {"status", p.status},
          {"type", p.type},
          {"priority", p.priority},
          {"stackable", p.stackable},
          {"percentageOff", num(p.percentageOff)},
          {"fixedAmount", num(p.fixedAmount)},
          {"quantityRequired", count(p.quantityRequired)},
          {"quantityPrice", num(p.quantityPrice)},
          {"buyQuantity", count(p.buyQuantity)},
          {"payQuantity", count(p.payQuantity)},
          {"minimumQuantity", num(p.minimumQuantity)},
          {"minimumAmount", num(p.minimumAmount)},
          {"startsAt", instant(p.startsAt)},
          {"endsAt", instant(p.endsAt)},
          {"targets", targetsJson(p.targets)},
          {"explanation", promotionExplanation(p, zone)},
          {"createdAt", p.createdAt},
          {"updatedAt", p.updatedAt}};
}

// The threshold is always present, so it is formatted directly as decimal text, with no null case
// like the optional figures of a promotion.
json priceRuleJson(const PriceRule& r) {
  return {{"id", r.id},
          {"organizationId", r.orgId},
          {"name", r.name},
          {"status", r.status},
          {"conditionType", r.conditionType},
          {"threshold", dec::format(r.threshold)},
          {"quantityMode", r.quantityMode},
          {"priceListId", r.priceListId},
          {"priceListName", r.priceListName},
          {"priority", r.priority},
          {"targets", targetsJson(r.targets)},
          {"explanation", priceRuleExplanation(r)},
          {"createdAt", r.createdAt},
          {"updatedAt", r.updatedAt}};
}

}  // namespace veskar::domain
