// Counter reads: the POS lookup and the pricing preview.
#include <algorithm>
#include <cctype>
#include <set>

#include "app/app.h"
#include "db/text_fold.h"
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

// Returns the warehouse whose stock the lookup reports. One that is asked for must be active and
// belong to both the organization and the branch; it is never swapped silently for another.
// Without a request the branch's own choice is used.
std::string resolveWarehouse(const api::Ctx& c, const std::string& branchId, const std::optional<std::string>& asked) {
  if (asked) {
    if (!crypto::isUuid(*asked)) api::fail(400, "validation_error", "El parámetro warehouseId no es válido.");
    auto st =
        c.db.prepare("SELECT 1 FROM warehouses WHERE id = ? AND org_id = ? AND branch_id = ? AND status = 'active'");
    st.bindAll(*asked, c.orgId(), branchId);
    if (!st.step()) api::fail(422, "invalid_warehouse", "El almacén no está activo en esta sucursal.");
    return *asked;
  }
  // The default warehouse sorts first, then the rest by position. If the default is not active,
  // the first active one by position takes its place.
  auto st = c.db.prepare(
      "SELECT id FROM warehouses WHERE org_id = ? AND branch_id = ? AND status = 'active' "
      "ORDER BY is_default DESC, position LIMIT 1");
  st.bindAll(c.orgId(), branchId);
  if (!st.step()) api::fail(422, "no_warehouse", "La sucursal no tiene un almacén activo.");
  return st.text(0);
}

// A variant that may become a row of the answer, found either by an exact code or by the text
// search.
struct Candidate {
  std::string variantId;
  bool exact = false;
  // Set when the matched code belongs to a presentation; rowFor then offers that presentation as
  // selected. Empty for a code of the variant itself and for text matches.
  std::optional<std::string> presentationId;
  bool favorite = false;
  std::string name;
};

// Gathers candidates, exact codes first and text matches after, and turns them into rows until the
// limit is reached. Permission, branch, warehouse and price list are settled before any search
// runs.
api::Reply lookup(api::Ctx& c) {
  if (!c.can("sales.create") && !c.can("sales.view"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para vender.");
  auto branchId = c.query("branchId");
  if (!branchId || !crypto::isUuid(*branchId))
    api::fail(400, "validation_error", "Indica la sucursal (branchId) de la búsqueda.");
  c.requireBranch(*branchId);
  std::string warehouseId = resolveWarehouse(c, *branchId, c.query("warehouseId"));
  domain::PriceListInfo list = domain::defaultPriceList(c.db, c.orgId());
  // The organization's default list stays at hand even when another one is requested, for variants
  // that have no price in the requested list.
  domain::PriceListInfo fallback = list;
  if (auto asked = c.query("priceListId")) {
    if (!crypto::isUuid(*asked)) api::fail(400, "validation_error", "El parámetro priceListId no es válido.");
    auto found = domain::priceList(c.db, c.orgId(), *asked);
    if (!found) api::fail(422, "invalid_price_list", "La lista de precios no está activa.");
    list = *found;
  }
  std::string favorites = c.query("favorites").value_or("");
  if (!favorites.empty() && favorites != "true" && favorites != "false")
    api::fail(400, "validation_error", "El parámetro favorites debe ser true o false.");
  // The counter re-verifies a cart with up to 100 rows; searches ask for fewer.
  std::int64_t limit = api::limitParam(c, 20, 100);
  std::string text = c.query("query").value_or("");
  // Trims spaces and tabs at both ends. For a blank text the first erase removes everything, and
  // the second then gets npos + 1, which wraps to 0 and is harmless on an empty string.
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  if (text.size() > 160) api::fail(400, "validation_error", "La búsqueda admite hasta 160 caracteres.");

  std::vector<Candidate> candidates;
  // Holds the variants already matched by code. It keeps a variant with several matching codes to
  // a single candidate, the first one read, and keeps the text search from adding it again.
  std::set<std::string> seen;
  if (!text.empty()) {
    auto codes = c.db.prepare(
        "SELECT c.variant_id, c.presentation_id, p.is_favorite, p.name FROM codes c JOIN variants v ON v.id = "
        "c.variant_id "
        "JOIN products p ON p.id = v.product_id WHERE c.org_id = ? AND c.code = ? COLLATE NOCASE "
        "AND p.status = 'active' AND v.status = 'active' ORDER BY p.name");
    codes.bindAll(c.orgId(), text);
    while (codes.step())
      if (seen.insert(codes.text(0)).second)
        candidates.push_back({codes.text(0), true, codes.optText(1), codes.flag(2), codes.text(3)});
  }
  // Every other variant whose folded text holds the search, favorites first, then by name, from
  // the lookup keys (db/schema_pos_search.cpp): a text of three characters or more is found
  // through the trigram index, a shorter one read in the answer's order only as far as needed.
  std::string needle;
  if (!text.empty()) {
    // The needle is folded by the database with the foldedSql expression, so that it can be
    // compared with the folded haystack. The raw text would miss rows that differ only by what
    // folding removes.
    auto folded = c.db.prepare("SELECT " + db::foldedSql("?"));
    folded.bindAll(text);
    folded.step();
    needle = folded.text(0);
  }
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are left
  // out. A two-letter text with one accented letter takes three bytes but counts as 2. It must not
  // go to the trigram index, which cannot match fewer than three characters.
  const auto characters = std::count_if(needle.begin(), needle.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
  const bool trigrams = characters >= 3;
  // In SQLite CROSS JOIN fixes the join order, so the index match runs first and each hit fetches
  // its pos_search row by rowid. Without a needle the second form lists every active variant.
  std::string sql = trigrams ? "SELECT s.variant_id, s.favorite FROM pos_search_text t CROSS JOIN pos_search s ON "
                               "s.rowid = t.rowid WHERE t.pos_search_text MATCH ?3 AND s.org_id = ?1 AND s.active = 1"
                             : "SELECT s.variant_id, s.favorite FROM pos_search s WHERE s.org_id = ?1 AND s.active = 1";
  if (favorites == "true") sql += " AND s.favorite = 1";
  // The trigram index only narrows the rows; holding the text is what decides.
  if (!needle.empty()) sql += " AND instr(s.haystack, ?2) > 0";
  // The variant id comes last to settle ties, so equal names keep a stable order between requests.
  sql += " ORDER BY s.favorite DESC, s.name_key, s.product_position, s.variant_position, s.variant_id";
  auto partial = c.db.prepare(sql);
  partial.bind(1, c.orgId());
  // Each bind follows the condition that put its placeholder into the text. With an empty needle
  // the statement holds only ?1, and binding a higher number would be out of range in SQLite.
  if (!needle.empty()) partial.bind(2, needle);
  if (trigrams) partial.bind(3, db::trigramMatch(needle));
  // Code matches came from a query without the favorites filter, so it is applied to them here,
  // before anything indexes into candidates.
  if (favorites == "true")
    candidates.erase(
        std::remove_if(candidates.begin(), candidates.end(), [](const Candidate& x) { return !x.favorite; }),
        candidates.end());
  // Returns candidate i, stepping the text search only when the list is too short, so a small page
  // does not read every match. The pointer is valid only until the next push_back, which may move
  // the vector.
  auto nextCandidate = [&](std::size_t i) -> const Candidate* {
    while (i >= candidates.size()) {
      if (!partial.step()) return nullptr;
      if (seen.count(partial.text(0))) continue;
      candidates.push_back({partial.text(0), false, std::nullopt, partial.flag(1), ""});
    }
    return &candidates[i];
  };

  // Adds one row for the candidate, or none when the variant was not loaded or has no price in
  // either list. The caller notices a skipped candidate because rows did not grow.
  const auto rowFor = [&](const Candidate& cand, const std::map<std::string, domain::VariantInfo>& variants,
                          const std::map<std::string, domain::StockFigures>& figures, json& rows) {
    auto found = variants.find(cand.variantId);
    if (found == variants.end()) return;
    const domain::VariantInfo* v = &found->second;
    auto basePriceIn = [&](const std::string& listId) -> std::optional<dec::Fixed> {
      auto it = v->prices.find(listId);
      return it == v->prices.end() ? std::nullopt : std::optional(it->second);
    };
    // The fallback replaces the list as a whole: base price and presentation prices then both come
    // from it, and the row reports it as priceListId. A row never mixes two lists.
    domain::PriceListInfo used = list;
    auto base = basePriceIn(list.id);
    if (!base) {
      used = fallback;
      base = basePriceIn(fallback.id);
    }
    if (!base) return;  // nothing to sell it at
    json presentations = json::array();
    const domain::PresentationInfo* selected = nullptr;
    std::optional<dec::Fixed> selectedPrice;
    std::optional<std::string> selectedCode;
    for (const auto& p : v->presentations) {
      if (!p.saleEnabled || p.status != "active") continue;
      auto own = p.prices.find(used.id);
      // A presentation's own price in the list in use wins; otherwise the base price is multiplied
      // by the factor. A base of 1.50 and a factor of 12 give 18.00. The product can outgrow the
      // accepted range, hence the check on that path.
      dec::Fixed price = own != p.prices.end() ? own->second
                                               : api::withinRange(dec::mul(*base, p.factor),
                                                                  v->productName + ": el precio de la presentación");
      std::optional<std::string> code;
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
      // An empty presentationId equals no id, so text matches select nothing. If the code's
      // presentation is inactive or not for sale, the loop has already skipped it, and the row
      // falls back to the base price and the variant's primary code.
      if (cand.presentationId == p.id) {
        selected = &p;
        selectedPrice = price;
        selectedCode = code;
      }
    }
    auto available = domain::availableIn(*v, figures);
    std::optional<dec::Fixed> stock;
    // Stock stays null for a variant whose stock is not checked, which is different from zero. A
    // bundle reports its available quantity as stock; any other variant reports its own units on
    // hand, or 0 when the warehouse has no figure for it.
    if (v->stockChecked()) {
      auto own = figures.find(v->variantId);
      stock = v->catalogKind == "bundle" ? available : std::optional(own == figures.end() ? 0 : own->second.onHand);
    }
    auto wholesale = v->wholesalePrice();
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
                    {"presentations", std::move(presentations)}});
  };
  json rows = json::array();
  // The subtraction is unsigned and would wrap if rows exceeded the limit. The loop below calls it
  // only while rows are fewer, and a page never holds more candidates than are missing.
  const auto wanted = [&] { return static_cast<std::size_t>(limit) - rows.size(); };
  // The candidates are read a page at a time: as many as rows are still missing, loaded together
  // (one statement per table, not per row); one skipped below brings the next page.
  bool more = true;  // the candidates' statement would start over if stepped once it is done
  // With limit 20, a first page of 20 candidates of which 3 have no price leaves 17 rows, so the
  // next page asks for 3 more. It ends when the limit is reached or the search runs out.
  for (std::size_t i = 0; more && rows.size() < static_cast<std::size_t>(limit);) {
    // Holds indexes and not pointers, because candidates can be reallocated while the page is
    // being filled.
    std::vector<std::size_t> page;
    while (page.size() < wanted() && (more = nextCandidate(i) != nullptr)) page.push_back(i++);
    if (page.empty()) break;
    std::vector<std::string> ids;
    for (std::size_t k : page) ids.push_back(candidates[k].variantId);
    const auto variants = domain::loadVariants(c.db, c.orgId(), ids);
    // Collects the ids each variant's stock depends on, which for a bundle are not just its own,
    // so that availableIn finds all it needs in one set of figures.
    std::vector<std::string> stockIds;
    for (const auto& [id, v] : variants) {
      auto own = domain::stockVariantsOf(v);
      stockIds.insert(stockIds.end(), own.begin(), own.end());
    }
    const auto figures = domain::stockFiguresOf(c.db, warehouseId, stockIds);
    // Goes through the page and not the variants map, because the map is sorted by id and would
    // lose the order of the search.
    for (std::size_t k : page) rowFor(candidates[k], variants, figures, rows);
  }
  return api::ok({{"data", std::move(rows)}});
}

// Prices a sale without opening a transaction or storing anything. The input passes
// authorizeSaleInput before pricing, the same check that creating a layaway applies, and the quote
// is stamped with the current time.
api::Reply preview(api::Ctx& c) {
  c.require("sales.create");
  json body = c.body();
  domain::SaleInput in = domain::parseSaleInput(body, {});
  domain::authorizeSaleInput(c, in);
  domain::Quote q = domain::priceSale(c.db, c.orgId(), in);
  return api::ok({{"data", domain::quoteJson(q, clock::nowIso())}});
}

}  // namespace

void pos(http::Router& r, App&) {
  r.add("GET", std::string(kOrg) + "/pos/lookup", Access::Org, lookup);
  r.add("POST", std::string(kOrg) + "/sales/pricing-preview", Access::Org, preview);
}

}  // namespace veskar::routes
