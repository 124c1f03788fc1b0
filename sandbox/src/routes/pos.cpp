// Counter reads: the POS lookup and the pricing preview.
#include <algorithm>
#include <cctype>
#include <set>

#include "app/app.h"
#include "domain/catalog.h"
#include "domain/pricing.h"
#include "domain/stock_ledger.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Lower-case ASCII and fold the accented letters of Spanish so "azucar" finds "Azúcar".
std::string fold(const std::string& s) {
  // The accented letters take several bytes in UTF-8, so each key is a string and not a char.
  // Capitals need their own rows because the tolower further down works on single bytes and can't
  // lower them.
  static const std::pair<const char*, char> accents[] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'},
                                                         {"ü", 'u'}, {"ñ", 'n'}, {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'},
                                                         {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    for (const auto& [from, to] : accents) {
      // The length is in bytes: the whole sequence is compared and then skipped. Near the end of
      // s, compare looks only at the bytes that remain, so a cut-off sequence doesn't match and
      // nothing is read past the end.
      std::size_t n = std::char_traits<char>::length(from);
      if (s.compare(i, n, from) == 0) {
        out.push_back(to);
        i += n;
        replaced = true;
        break;
      }
    }
    // This is the only place where an unmatched byte moves i on, so each pass consumes something.
    // The cast to unsigned char matters because tolower is undefined for the negative values a
    // plain char can hold.
    if (!replaced) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++]))));
  }
  return out;
}

// Picks the warehouse whose stock the lookup reports. A requested one must be active and belong to
// both this organization and this branch; without a request the branch's own order decides. It
// doesn't check that the user may see the branch, so lookup calls requireBranch first.
std::string resolveWarehouse(const api::Ctx& c, const std::string& branchId, const std::optional<std::string>& asked) {
  if (asked) {
    if (!crypto::isUuid(*asked)) api::fail(400, "validation_error", "El parámetro warehouseId no es válido.");
    auto st =
        c.db.prepare("SELECT 1 FROM warehouses WHERE id = ? AND org_id = ? AND branch_id = ? AND status = 'active'");
    st.bindAll(*asked, c.orgId(), branchId);
    if (!st.step()) api::fail(422, "invalid_warehouse", "El almacén no está activo en esta sucursal.");
    return *asked;
  }
  // The flagged default comes first and position breaks ties, so a branch with no default still
  // gets its first active warehouse.
  auto st = c.db.prepare(
      "SELECT id FROM warehouses WHERE org_id = ? AND branch_id = ? AND status = 'active' "
      "ORDER BY is_default DESC, position LIMIT 1");
  st.bindAll(c.orgId(), branchId);
  if (!st.step()) api::fail(422, "no_warehouse", "La sucursal no tiene un almacén activo.");
  return st.text(0);
}

// A variant the search matched, kept light until its prices are loaded. Only a match on a full
// code sets exact and presentationId; name is there for sorting the partial matches.
struct Candidate {
  std::string variantId;
  bool exact = false;
  std::optional<std::string> presentationId;
  bool favorite = false;
  std::string name;
};

// Searches in two passes: variants whose code equals the text, then variants that merely contain
// it. The first group stays in front, and prices and stock are loaded only while rows are still
// needed to reach the limit.
api::Reply lookup(api::Ctx& c) {
  if (!c.can("sales.create") && !c.can("sales.view"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para vender.");
  auto branchId = c.query("branchId");
  if (!branchId || !crypto::isUuid(*branchId))
    api::fail(400, "validation_error", "Indica la sucursal (branchId) de la búsqueda.");
  c.requireBranch(*branchId);
  std::string warehouseId = resolveWarehouse(c, *branchId, c.query("warehouseId"));
  domain::PriceListInfo list = domain::defaultPriceList(c.db, c.orgId());
  // The default list is remembered even when another one is requested, so a variant with no price
  // in the requested list can still be offered at its default price.
  domain::PriceListInfo fallback = list;
  if (auto asked = c.query("priceListId")) {
    if (!crypto::isUuid(*asked)) api::fail(400, "validation_error", "El parámetro priceListId no es válido.");
    auto found = domain::priceList(c.db, c.orgId(), *asked);
    if (!found) api::fail(422, "invalid_price_list", "La lista de precios no está activa.");
    list = *found;
  }
  // Leaving the parameter out, sending it empty and sending "false" all mean no filter; other
  // values except "true" are refused.
  std::string favorites = c.query("favorites").value_or("");
  if (!favorites.empty() && favorites != "true" && favorites != "false")
    api::fail(400, "validation_error", "El parámetro favorites debe ser true o false.");
  // The counter re-verifies a cart with up to 100 rows; searches ask for fewer.
  std::int64_t limit = api::limitParam(c, 20, 100);
  std::string text = c.query("query").value_or("");
  // For text made only of blanks, find_first_not_of returns npos and everything is erased. The
  // next line then gets npos + 1, which wraps to 0, and erasing from 0 in an empty string is
  // allowed.
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  // The size is measured after trimming and in bytes, so an accented letter counts more than once.
  if (text.size() > 160) api::fail(400, "validation_error", "La búsqueda admite hasta 160 caracteres.");

  std::vector<Candidate> candidates;
  std::set<std::string> seen;
  if (!text.empty()) {
    // The whole code must match, ignoring ASCII case. The text is used unfolded here, unlike in
    // the partial search.
    auto codes = c.db.prepare(
        "SELECT c.variant_id, c.presentation_id, p.is_favorite, p.name FROM codes c JOIN variants v ON v.id = "
        "c.variant_id "
        "JOIN products p ON p.id = v.product_id WHERE c.org_id = ? AND c.code = ? COLLATE NOCASE "
        "AND p.status = 'active' AND v.status = 'active' ORDER BY p.name");
    codes.bindAll(c.orgId(), text);
    // A variant can come back in several rows. The insert succeeds only for the first, so that
    // row's presentation is the one kept, and the set later keeps the partial search from listing
    // the variant again.
    while (codes.step())
      if (seen.insert(codes.text(0)).second)
        candidates.push_back({codes.text(0), true, codes.optText(1), codes.flag(2), codes.text(3)});
  }
  // With no text the needle is empty, the text test below is skipped, and the lookup lists the
  // whole active catalog up to the limit.
  std::string needle = fold(text);
  std::vector<Candidate> partial;
  // Every active variant of the organization is read and filtered here, because the accent folding
  // exists only in this code and not in SQL. All codes of a variant are joined into one column, so
  // part of a code matches too.
  auto all = c.db.prepare(
      "SELECT v.id, p.name, v.title, COALESCE(b.name, ''), p.is_favorite, "
      "(SELECT group_concat(code, ' ') FROM codes WHERE variant_id = v.id) FROM variants v "
      "JOIN products p ON p.id = v.product_id LEFT JOIN brands b ON b.id = p.brand_id "
      "WHERE p.org_id = ? AND p.status = 'active' AND v.status = 'active'");
  all.bindAll(c.orgId());
  while (all.step()) {
    if (seen.count(all.text(0))) continue;
    bool fav = all.flag(4);
    if (favorites == "true" && !fav) continue;
    if (!needle.empty()) {
      // The spaces keep the end of one field from running into the start of the next, yet let a
      // search span both: name "Coca" with title "Lata" is found by "coca lata".
      std::string hay = fold(all.text(1) + " " + all.text(2) + " " + all.text(3) + " " + all.text(5));
      if (hay.find(needle) == std::string::npos) continue;
    }
    partial.push_back({all.text(0), false, std::nullopt, fav, all.text(1)});
  }
  // Favorites go first, then names by their folded form, so "Árnica" sorts among the names
  // starting with a. Variants of one product compare equal, and std::sort promises no order
  // between them.
  std::sort(partial.begin(), partial.end(), [](const Candidate& a, const Candidate& b) {
    if (a.favorite != b.favorite) return a.favorite;
    return fold(a.name) < fold(b.name);
  });
  // The partial matches were already filtered while being read; the code matches were not, so they
  // are filtered here.
  if (favorites == "true")
    candidates.erase(
        std::remove_if(candidates.begin(), candidates.end(), [](const Candidate& x) { return !x.favorite; }),
        candidates.end());
  // Code matches must come before the partial ones, since the limit below cuts from the end.
  candidates.insert(candidates.end(), partial.begin(), partial.end());

  json rows = json::array();
  for (const auto& cand : candidates) {
    // The limit counts finished rows and not candidates, so a variant skipped for having no price
    // doesn't take up a place.
    if (static_cast<std::int64_t>(rows.size()) >= limit) break;
    auto v = domain::loadVariant(c.db, c.orgId(), cand.variantId);
    if (!v) continue;
    auto basePriceIn = [&](const std::string& listId) -> std::optional<dec::Fixed> {
      auto it = v->prices.find(listId);
      return it == v->prices.end() ? std::nullopt : std::optional(it->second);
    };
    // The list that really supplied the base price is tracked, because presentation prices are
    // looked up in it and the reply names it.
    domain::PriceListInfo used = list;
    auto base = basePriceIn(list.id);
    if (!base) {
      used = fallback;
      base = basePriceIn(fallback.id);
    }
    if (!base) continue;  // nothing to sell it at
    json presentations = json::array();
    const domain::PresentationInfo* selected = nullptr;
    std::optional<dec::Fixed> selectedPrice;
    std::optional<std::string> selectedCode;
    for (const auto& p : v->presentations) {
      if (!p.saleEnabled || p.status != "active") continue;
      // A presentation's own price in the used list wins; otherwise it is the base price times the
      // factor. With a base of 10 and a factor of 12 the price is 120, unless the list sets, say,
      // 110. The product is range-checked because multiplying can exceed what a price may hold.
      auto own = p.prices.find(used.id);
      dec::Fixed price = own != p.prices.end() ? own->second
                                               : api::withinRange(dec::mul(*base, p.factor),
                                                                  v->productName + ": el precio de la presentación");
      std::optional<std::string> code;
      // The first code tied to this presentation is the one shown; if there is none, the reply
      // carries null.
      for (const auto& cd : v->codes)
        if (cd.presentationId == p.id) {
          code = cd.code;
          break;
        }
      presentations.push_back({{"id", p.id},
                               {"name", p.name},
                               {"factorToBase", dec::format(p.factor)},
                               {"price", dec::format(price)},
                               {"code", api::toJsonOrNull(code)}});
      // True only when the searched code belongs to this presentation. If that presentation is
      // inactive or not for sale, the loop has already skipped it, and the row falls back to the
      // base unit while still reporting an exact match. The pointer refers into v, so it is valid
      // only within this iteration.
      if (cand.presentationId == p.id) {
        selected = &p;
        selectedPrice = price;
        selectedCode = code;
      }
    }
    auto available = domain::availableOf(c.db, *v, warehouseId);
    // Stays empty, and null in the reply, when stock isn't checked for the variant. A bundle
    // reports what is available in place of an on-hand figure; other kinds report what is on hand
    // in the chosen warehouse.
    std::optional<dec::Fixed> stock;
    if (v->stockChecked())
      stock = v->catalogKind == "bundle" ? available : std::optional(domain::onHandOf(c.db, warehouseId, v->variantId));
    auto wholesale = v->wholesalePrice();
    // Price, code and unit name follow the selected presentation when there is one, whereas
    // basePrice and baseUnitName always describe the base unit.
    rows.push_back({{"productId", v->productId},
                    {"productName", v->productName},
                    {"description", api::toJsonOrNull(v->description)},
                    {"imageUrl", api::toJsonOrNull(v->imageUrl)},
                    {"catalogKind", v->catalogKind},
                    {"variantId", v->variantId},
                    {"variantName", v->variantName},
                    {"code", api::toJsonOrNull(selected ? selectedCode : v->primaryCode())},
                    {"price", dec::format(selected ? *selectedPrice : *base)},
                    {"wholesalePrice", wholesale ? json(dec::format(*wholesale)) : json(nullptr)},
                    {"basePrice", dec::format(*base)},
                    {"priceListId", used.id},
                    {"priceListName", used.name},
                    {"unitName", selected ? selected->name : v->unitName},
                    {"baseUnitName", v->unitName},
                    {"brandName", api::toJsonOrNull(v->brandName)},
                    {"allowFractionalQuantity", v->fractional},
                    {"quantityPrecision", v->precision},
                    {"trackInventory", v->stockChecked()},
                    {"isFavorite", v->favorite},
                    {"stock", api::moneyOrNull(stock)},
                    {"availableQuantity", api::moneyOrNull(available)},
                    {"exactCodeMatch", cand.exact},
                    {"selectedPresentationId", selected ? json(selected->id) : json(nullptr)},
                    {"presentations", presentations}});
  }
  return api::ok({{"data", rows}});
}

// Runs a sale body through parsing, authorization and pricing, in that order, and returns the
// quote. Authorization looks at the parsed input, so it can't move ahead of parsing, and it must
// pass before any price is worked out.
api::Reply preview(api::Ctx& c) {
  c.require("sales.create");
  json body = c.body();
  domain::SaleInput in = domain::parseSaleInput(body, {});
  domain::authorizeSaleInput(c, in);
  domain::Quote q = domain::priceSale(c.db, c.orgId(), in);
  return api::ok({{"data", domain::quoteJson(q, clock::nowIso())}});
}

}  // namespace

// Both routes ask only for organization access here; the finer permissions are checked at the top
// of each handler.
void pos(http::Router& r, App&) {
  r.add("GET", std::string(kOrg) + "/pos/lookup", Access::Org, lookup);
  r.add("POST", std::string(kOrg) + "/sales/pricing-preview", Access::Org, preview);
}

}  // namespace veskar::routes
