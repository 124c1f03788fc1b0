/*
 * Turns a sale request into a priced quote. parseSaleInput builds the input from JSON,
 * authorizeSaleInput tests it against the caller's branch and permissions, priceSaleAt works out
 * the figures and quoteJson writes them for the client. Pricing runs neither of the first two
 * steps itself and relies on its caller for them. Inside pricing, per-line data sits in parallel
 * vectors matched by index to the quote's lines, so lines must not be dropped or reordered midway.
 * The closing fingerprint hashes input and results together, which lets two quotes be compared by
 * one string.
 */
#include "domain/pricing.h"

#include <algorithm>
#include <map>
#include <utility>

#include "domain/promotions.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::domain {

using nlohmann::json;

namespace {

const std::string kSaleTotal = "El total de la venta";

// Counts the decimals a fixed-point value really uses, from 0 to 4, by stripping trailing zeros
// from its fraction: 2.5 leaves 5000, which loses three zeros and gives 1.
int fractionDigits(dec::Fixed v) {
  v %= dec::kOne;
  // Whole values must leave here, since a zero remainder would keep the loop below running for
  // ever.
  if (v == 0) return 0;
  int digits = 4;
  while (v % 10 == 0) v /= 10, --digits;
  return digits;
}

}  // namespace

// Decimals go through dec::format and absent options become null, so equal sales serialize alike.
// The result feeds the quote fingerprint: a field added here, or a changed note, changes the
// fingerprint even when no price moves.
json SaleInput::canonical() const {
  json lineList = json::array();
  for (const auto& l : lines)
    lineList.push_back({{"variantId", l.variantId},
                        {"priceMode", l.priceMode},
                        {"presentationId", api::toJsonOrNull(l.presentationId)},
                        {"quantity", dec::format(l.quantity)},
                        {"discountAmount", dec::format(l.discount)},
                        {"discountReason", api::toJsonOrNull(l.discountReason)},
                        {"note", api::toJsonOrNull(l.note)}});
  return json{{"branchId", branchId},
              {"warehouseId", warehouseId},
              {"registerId", api::toJsonOrNull(registerId)},
              {"priceListId", priceListId},
              {"customerId", api::toJsonOrNull(customerId)},
              {"loyaltyPointsToRedeem", loyaltyPoints},
              {"appointmentId", api::toJsonOrNull(appointmentId)},
              {"lines", lineList},
              {"saleDiscountAmount", dec::format(saleDiscount)},
              {"discountReason", api::toJsonOrNull(discountReason)},
              {"note", api::toJsonOrNull(note)}};
}

// Members named in extra are merely let through; reading them is left to the caller. Any other
// unknown member is refused with 400 rather than ignored, so a misspelled discount field cannot
// silently drop out of the sale.
SaleInput parseSaleInput(const json& body, std::initializer_list<const char*> extra) {
  api::Fields f(body);
  for (auto it = body.begin(); it != body.end(); ++it) {
    static const char* known[] = {"branchId",           "warehouseId",           "registerId",    "priceListId",
                                  "customerId",         "loyaltyPointsToRedeem", "appointmentId", "lines",
                                  "saleDiscountAmount", "discountReason",        "note"};
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    for (const char* k : extra) ok = ok || it.key() == k;
    if (!ok) api::fail(400, "validation_error", "El campo " + it.key() + " no está permitido.");
  }
  SaleInput in;
  in.branchId = f.uuid("branchId");
  in.warehouseId = f.uuid("warehouseId");
  in.registerId = f.optUuid("registerId");
  in.priceListId = f.uuid("priceListId");
  in.customerId = f.optUuid("customerId");
  in.loyaltyPoints = f.optInteger("loyaltyPointsToRedeem", 0, 1000000000).value_or(0);
  in.appointmentId = f.optUuid("appointmentId");
  const json& lines = f.array("lines", 1, 100);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    api::Fields l(lines[i], "lines[" + std::to_string(i) + "]");
    l.strict({"variantId", "priceMode", "presentationId", "quantity", "discountAmount", "discountReason", "note"});
    SaleLineInput line;
    line.variantId = l.uuid("variantId");
    // An omitted mode is stored as retail, so leaving it out and sending "retail" give the same
    // canonical form.
    line.priceMode = l.has("priceMode") ? l.oneOf("priceMode", {"retail", "wholesale"}) : "retail";
    line.presentationId = l.optUuid("presentationId");
    line.quantity = l.decimal("quantity", true);
    line.discount = l.optDecimal("discountAmount").value_or(0);
    line.discountReason = l.optText("discountReason", 240);
    line.note = l.optText("note", 1000);
    // A reason is demanded only for a positive discount; the message counts lines from 1 while the
    // field path above counts from 0.
    if (line.discount > 0 && !line.discountReason)
      api::fail(400, "validation_error", "Escribe el motivo del descuento de la línea " + std::to_string(i + 1) + ".");
    in.lines.push_back(std::move(line));
  }
  in.saleDiscount = f.optDecimal("saleDiscountAmount").value_or(0);
  in.discountReason = f.optText("discountReason", 240);
  in.note = f.optText("note", 2000);
  if (in.saleDiscount > 0 && !in.discountReason)
    api::fail(400, "validation_error", "Escribe el motivo del descuento general.");
  return in;
}

// Stops at the first failed check. Warehouse and register must be active in the very branch of the
// sale, not just in the organization, whereas a customer belongs to the organization as a whole.
void authorizeSaleInput(const api::Ctx& c, const SaleInput& in) {
  c.requireBranch(in.branchId);
  auto wh =
      c.db.prepare("SELECT 1 FROM warehouses WHERE id = ? AND org_id = ? AND branch_id = ? AND status = 'active'");
  wh.bindAll(in.warehouseId, c.orgId(), in.branchId);
  if (!wh.step()) api::fail(422, "invalid_warehouse", "El almacén no está activo en esta sucursal.");
  if (in.registerId) {
    auto reg =
        c.db.prepare("SELECT 1 FROM registers WHERE id = ? AND org_id = ? AND branch_id = ? AND status = 'active'");
    reg.bindAll(*in.registerId, c.orgId(), in.branchId);
    if (!reg.step()) api::fail(422, "invalid_register", "La caja no está activa en esta sucursal.");
  }
  if (in.customerId) {
    auto cu = c.db.prepare("SELECT 1 FROM customers WHERE id = ? AND org_id = ? AND status = 'active'");
    cu.bindAll(*in.customerId, c.orgId());
    if (!cu.step()) api::fail(422, "invalid_customer", "El cliente no existe o no está activo.");
  }
  // Any appointment id is refused, so an input that passes this function has none.
  if (in.appointmentId) api::fail(422, "appointment_unavailable", "Las citas no están disponibles en este servicio.");
  // One permission covers both kinds of manual discount: a single discounted line needs it just as
  // a discount on the whole sale does. Automatic offers are not part of the input and need no
  // permission.
  bool discounts = in.saleDiscount > 0;
  for (const auto& l : in.lines) discounts = discounts || l.discount > 0;
  if (discounts && !c.can("sales.discount"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para aplicar descuentos.");
  if (in.loyaltyPoints > 0 && !c.can("loyalty.redeem"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para canjear puntos.");
}

// Prices at the current moment, so the same input can give another quote and fingerprint once an
// offer starts or ends.
Quote priceSale(db::Connection& c, const std::string& orgId, const SaleInput& in) {
  return priceSaleAt(c, orgId, in, clock::nowMillis());
}

// The order of pricing: (1) an automatic price rule reached by the sale, on the default list,
// moves the whole sale to the rule's list; (2) each line takes its list price (the default
// list's when the list has none) and, when the cashier chose it, the wholesale tier its
// quantity reaches; (3) the automatic offers running at that instant take their discounts on
// the lines not sold at a wholesale price; (4) then manual line discounts, taxes, the sale
// discount and points.
Quote priceSaleAt(db::Connection& c, const std::string& orgId, const SaleInput& in, std::int64_t atMillis) {
  Quote q;
  auto list = priceList(c, orgId, in.priceListId);
  if (!list) api::fail(422, "invalid_price_list", "La lista de precios no está activa.");
  q.priceList = *list;
  // The default list serves twice: it supplies prices the chosen list lacks, and price rules run
  // only when the sale starts on it.
  PriceListInfo fallback = defaultPriceList(c, orgId);

  // Holds one entry per line in the order of q.lines; rules and offers look up both by the same
  // index.
  std::vector<TargetKeys> keys;
  for (const auto& line : in.lines) {
    auto v = loadVariant(c, orgId, line.variantId);
    if (!v || !v->sellable())
      api::fail(422, "invalid_variant", "Uno de los productos ya no está disponible para venta.");
    PricedLine p;
    // The priced line points into the caller's input instead of copying it, so the input must
    // outlive the quote; quoteJson still reads quantities through this pointer.
    p.in = &line;
    std::string label = v->productName;
    if (line.presentationId) {
      const PresentationInfo* pres = v->presentation(*line.presentationId);
      if (!pres || !pres->saleEnabled || pres->status != "active")
        api::fail(422, "invalid_presentation", label + ": la presentación no está disponible para venta.");
      p.presentation = *pres;
      p.factor = pres->factor;
    }
    // Quantities follow the product's unit rules.
    int digits = fractionDigits(line.quantity);
    // The unit rules apply to the quantity as entered, before the presentation factor. With a
    // precision of 2, 1.25 passes and 1.255 is refused; a product sold by the piece accepts 1.000
    // because trailing zeros do not count.
    if (!v->fractional && digits > 0) api::fail(422, "invalid_quantity", label + ": se vende por piezas completas.");
    if (v->fractional && digits > v->precision)
      api::fail(422, "invalid_quantity", label + ": usa hasta " + std::to_string(v->precision) + " decimales.");
    // Stock, tiers and base-mode rules work in base units: 2 boxes with a factor of 12 make 24.
    p.baseQuantity = api::withinRange(dec::mul(line.quantity, p.factor), label + ": la cantidad en unidades base");
    auto owner = c.prepare("SELECT category_id, brand_id FROM products WHERE id = ?");
    owner.bindAll(v->productId);
    TargetKeys k{v->productId, v->variantId, std::nullopt, std::nullopt};
    if (owner.step()) k.categoryId = owner.optText(0), k.brandId = owner.optText(1);
    keys.push_back(std::move(k));
    // The variant is moved away here, so everything that reads v has to come before this line.
    p.v = std::move(*v);
    q.lines.push_back(std::move(p));
  }

  // Every figure below is checked: one the API cannot carry is refused, never wrapped around.
  // Retail price: the presentation's own price in the list, else the base price times the factor;
  // a product without a price in the chosen list sells at the default list's price.
  auto retailIn = [&](const PricedLine& p, const std::string& listId) -> std::optional<dec::Fixed> {
    // A presentation's own price is already for the whole presentation and is returned without the
    // factor. Otherwise a base price of 10.00 with a factor of 12 gives 120.00.
    if (p.presentation) {
      auto it = p.presentation->prices.find(listId);
      if (it != p.presentation->prices.end()) return it->second;
    }
    auto it = p.v.prices.find(listId);
    if (it != p.v.prices.end())
      return api::withinRange(dec::mul(it->second, p.factor), p.v.productName + ": el precio de la presentación");
    return std::nullopt;
  };
  // Reads q.priceList at the time of each call, so the same lambda measures rules on the starting
  // list and, after a rule has switched the list, prices the lines on the new one. source reports
  // which list really supplied the price.
  auto retail = [&](const PricedLine& p, std::string& source) {
    source = q.priceList.id;
    auto price = retailIn(p, q.priceList.id);
    if (!price) price = retailIn(p, fallback.id), source = fallback.id;
    if (!price)
      api::fail(422, "missing_price", p.v.productName + " no tiene precio en la lista " + q.priceList.name + ".");
    return *price;
  };

  // (1) Automatic price rules, measured at the prices of the list the sale started with.
  if (q.priceList.id == fallback.id) {
    // Points into rules, so that vector must stay alive and unchanged until the chosen rule has
    // been copied into the quote.
    const PriceRule* chosen = nullptr;
    auto rules = loadPriceRules(c, orgId);
    for (const auto& rule : rules) {
      if (rule.status != "active") continue;
      dec::Fixed measure = 0;
      for (std::size_t i = 0; i < q.lines.size(); ++i) {
        if (!targetsMatch(rule.targets, keys[i])) continue;
        const auto& p = q.lines[i];
        std::string source;
        // The threshold is compared with money for minimum_amount, with base units in base mode
        // and otherwise with the quantity as sold. For 2 boxes of 12 at 120.00 a box, those
        // measures are 240.00, 24 and 2.
        dec::Fixed add = rule.conditionType == "minimum_amount"
                             ? api::withinRange(dec::mul(p.in->quantity, retail(p, source)), kSaleTotal)
                         : rule.quantityMode == "base" ? p.baseQuantity
                                                       : p.in->quantity;
        measure = api::withinRange(dec::add(measure, add), kSaleTotal);
      }
      // The zero test keeps out a rule whose targets match no line, which a threshold of 0 would
      // otherwise let through.
      if (measure == 0 || measure < rule.threshold) continue;
      auto target = priceList(c, orgId, rule.priceListId);
      // A rule whose list cannot be loaded is passed over here, before the comparison, so it
      // cannot displace a usable rule of lower priority.
      if (!target) continue;
      // Higher priority wins, then the higher threshold, then the smaller id. With equal priority
      // and thresholds of 500 and 1000, a sale of 1200 takes the second. The id settles full ties,
      // so the outcome does not depend on the order the rules were loaded in.
      bool better =
          !chosen || rule.priority > chosen->priority ||
          (rule.priority == chosen->priority &&
           (rule.threshold > chosen->threshold || (rule.threshold == chosen->threshold && rule.id < chosen->id)));
      if (better) chosen = &rule;
    }
    if (chosen) {
      // The list was found for this rule in the loop above, which is why the result is
      // dereferenced without a test.
      q.priceList = *priceList(c, orgId, chosen->priceListId);
      q.rule = AppliedRule{chosen->id, chosen->name, priceRuleExplanation(*chosen)};
    }
  }

  // (2) List prices and wholesale tiers.
  std::vector<std::string> sources;
  std::vector<OfferLine> offerLines;
  for (auto& p : q.lines) {
    const std::string label = p.v.productName;
    std::string source;
    // The retail price is looked up even for lines that end at a wholesale price, so a product
    // with no retail price in either list is refused in both modes.
    p.unitPrice = retail(p, source);
    sources.push_back(source);
    // Asking for wholesale is not an error when the product does not offer it or the quantity
    // reaches no tier; the line then keeps its retail price and stays open to offers.
    if (p.in->priceMode == "wholesale" && p.v.wholesaleEnabled) {
      const TierInfo* tier = nullptr;
      // The last tier reached wins, so the tiers must come in ascending fromQuantity. Tiers start
      // at whole base units and the division drops the fraction: with tiers at 10 and 50, 24.5
      // units compare as 24 and take the first.
      for (const auto& t : p.v.tiers)
        if (t.fromQuantity <= p.baseQuantity / dec::kOne) tier = &t;
      if (tier) {
        // Tier prices are per base unit, so the factor applies here too, and the result replaces
        // even a presentation's own list price.
        p.unitPrice = api::withinRange(dec::mul(tier->unitPrice, p.factor), label + ": el precio de la presentación");
        p.wholesaleApplied = true;
      }
    }
    p.gross = api::withinRange(dec::mul(p.in->quantity, p.unitPrice), label + ": el importe de la línea");
    offerLines.push_back({p.in->quantity, p.unitPrice, p.gross, p.gross});
  }

  // (3) Automatic offers running at the instant; lines at a wholesale price keep it.
  std::vector<Promotion> running;
  for (auto& promo : loadPromotions(c, orgId))
    if (promo.appliesAt(atMillis)) running.push_back(std::move(promo));
  std::vector<OfferCandidate> candidates;
  for (const auto& promo : running) {
    // Lines are named by their index in q.lines, which is also their index in offerLines;
    // chooseOffers answers with the same indexes.
    OfferCandidate cand{promo.id, promo.priority, promo.stackable, promo.terms(), {}};
    for (std::size_t i = 0; i < q.lines.size(); ++i)
      if (!q.lines[i].wholesaleApplied && targetsMatch(promo.targets, keys[i])) cand.lines.push_back(i);
    if (!cand.lines.empty()) candidates.push_back(std::move(cand));
  }
  std::vector<json> promoFacts(q.lines.size(), json::array());
  for (const auto& a : chooseOffers(candidates, offerLines)) {
    // Each candidate was built from an entry of running, so the search always finds its promotion.
    const Promotion& promo = *std::find_if(running.begin(), running.end(),
                                           [&](const Promotion& r) { return r.id == candidates[a.candidate].id; });
    PricedLine& p = q.lines[a.line];
    p.promos.push_back(
        {promo.id, promo.name, promo.type, promotionSnapshot(promo), a.share.affectedQuantity, a.share.discount});
    // Several offers may land on one line, so their discounts add up here while p.promos keeps
    // each share apart.
    p.promo += a.share.discount;
    promoFacts[a.line].push_back({promo.id, promotionSnapshot(promo), a.share.affectedQuantity, a.share.discount});
  }

  // (4) Manual discounts and taxes.
  json facts = json::array();
  for (std::size_t i = 0; i < q.lines.size(); ++i) {
    PricedLine& p = q.lines[i];
    const SaleLineInput& line = *p.in;
    const VariantInfo* v = &p.v;
    const std::string label = v->productName;
    const std::string lineAmount = label + ": el importe de la línea";
    p.manual = line.discount;
    // A manual discount may use only what the offers have left: with a gross of 100 and an offer
    // of 30, at most 70. This keeps net from going below zero through the cashier's discount.
    if (p.manual > p.gross - p.promo)
      api::fail(422, "discount_too_large", label + ": el descuento supera el importe de la línea.");
    p.net = p.gross - p.promo - p.manual;
    if (v->taxTreatment == "taxable" && v->taxRate > 0) {
      // With the tax included, a net of 116 at a rate of 0.16 splits into a base of 100 and a tax
      // of 16, and the customer still pays 116. The tax is the remainder, not a second rounded
      // product, so base and tax always add up to net. With the tax on top, a net of 100 becomes
      // 116.
      if (v->taxIncluded) {
        p.taxBase = api::withinRange(dec::div(p.net, dec::kOne + v->taxRate), lineAmount);
        p.tax = p.net - p.taxBase;
        p.total = p.net;
      } else {
        p.taxBase = p.net;
        p.tax = api::withinRange(dec::mul(p.net, v->taxRate), lineAmount);
        p.total = api::withinRange(dec::add(p.net, p.tax), lineAmount);
      }
    } else {
      // Without a tax to charge the base still equals net, and tax keeps its initial 0.
      p.taxBase = p.net;
      p.total = p.net;
    }

    // What the customer pays for this line. Stock levels stay out: another sale of the same
    // product must not outdate every open quote; whether the stock covers the sale is
    // checked on its own when the sale completes.
    facts.push_back({{"variant", v->variantId},
                     {"factor", p.factor},
                     {"priceSource", sources[i]},
                     {"unitPrice", p.unitPrice},
                     {"wholesaleApplied", p.wholesaleApplied},
                     {"gross", p.gross},
                     {"promotions", promoFacts[i]},
                     {"manual", p.manual},
                     {"tax", {v->taxTreatment, v->taxRate, v->taxIncluded, p.tax}},
                     {"total", p.total}});

    // Subtotal collects gross amounts before discounts, while total collects what each line costs
    // after its own discounts and any tax added on top. Each addition is range-checked before it
    // is stored.
    for (auto [sum, amount] : {std::pair{&q.subtotal, p.gross},
                               {&q.promoTotal, p.promo},
                               {&q.lineDiscountTotal, p.manual},
                               {&q.taxTotal, p.tax},
                               {&q.total, p.total}})
      *sum = api::withinRange(dec::add(*sum, amount), kSaleTotal);
  }

  // Points: each point is worth the programme's redemption value.
  json loyaltyFacts = nullptr;
  if (in.loyaltyPoints > 0) {
    if (!in.customerId) api::fail(422, "customer_required", "Selecciona un cliente para canjear puntos.");
    auto ls = c.prepare("SELECT enabled, redemption_value, minimum_redemption FROM loyalty_settings WHERE org_id = ?");
    ls.bindAll(orgId);
    if (!ls.step() || !ls.flag(0)) api::fail(422, "loyalty_disabled", "El programa de puntos no está activo.");
    // A null minimum means that any positive number of points may be redeemed.
    if (auto min = ls.optI64(2); min && in.loyaltyPoints < *min)
      api::fail(422, "loyalty_minimum", "Canjea al menos " + std::to_string(*min) + " puntos.");
    auto cu = c.prepare("SELECT points FROM customers WHERE id = ? AND org_id = ?");
    cu.bindAll(*in.customerId, orgId);
    if (!cu.step() || cu.i64(0) < in.loyaltyPoints)
      api::fail(422, "loyalty_insufficient", "El cliente no tiene puntos suficientes.");
    q.loyaltyPoints = in.loyaltyPoints;
    // 200 points worth 0.10 each take 20.00 off the sale. The points count is a plain integer and
    // is scaled first so that the fixed-point product comes out right.
    q.loyaltyTotal =
        api::withinRange(dec::mul(dec::fromInt(in.loyaltyPoints), ls.i64(1)), "El valor de los puntos a canjear");
    // The points and what each is worth; the customer's balance only has to cover them.
    loyaltyFacts = {q.loyaltyPoints, ls.i64(1), q.loyaltyTotal};
  }
  q.saleDiscount = in.saleDiscount;
  // Sale discount and points are limited together, not one by one: on a total of 100, a discount
  // of 60 with points worth 50 is refused. Exactly 100 passes and leaves a total of 0.
  if (q.saleDiscount + q.loyaltyTotal > q.total)
    api::fail(422, "discount_too_large", "Los descuentos y puntos superan el total de la venta.");
  q.total -= q.saleDiscount + q.loyaltyTotal;
  // Gathers all four kinds of saving: 10 from offers, 5 on lines, 5 on the sale and 20 in points
  // give 40.
  q.discountTotal = api::withinRange(dec::add(q.promoTotal + q.lineDiscountTotal, q.saleDiscount + q.loyaltyTotal),
                                     "El ahorro total de la venta");

  json ruleFact = q.rule ? json{q.rule->id, q.rule->explanation} : json(nullptr);
  // Object members are dumped in sorted key order, so equal contents always give the same text and
  // hash. The list is the one finally applied, after any rule; adding or renaming a member here
  // changes every fingerprint.
  json fingerprintInput = {
      {"input", in.canonical()}, {"priceList", q.priceList.id},    {"rule", ruleFact}, {"lines", facts},
      {"loyalty", loyaltyFacts}, {"saleDiscount", q.saleDiscount}, {"total", q.total}, {"tax", q.taxTotal}};
  q.fingerprint = crypto::sha256Hex(fingerprintInput.dump());
  return q;
}

// Multiplies base units sold by the amount each one needs: 24 kits with 3 of a component take 72.
dec::Fixed consumedOf(const PricedLine& line, const ComponentInfo& component) {
  return api::withinRange(dec::mul(line.baseQuantity, component.quantity),
                          component.productName + ": la cantidad a descontar del inventario");
}

json quoteJson(const Quote& q, const std::string& calculatedAt) {
  json lines = json::array();
  // The map merges an offer's discounts across lines but sorts by id, so appliedOrder remembers
  // the order in which offers first appear.
  std::map<std::string, std::pair<AppliedPromo, dec::Fixed>> applied;
  std::vector<std::string> appliedOrder;
  for (const auto& l : q.lines) {
    json promos = json::array();
    for (const auto& p : l.promos) {
      promos.push_back({{"promotionId", p.promotionId},
                        {"promotionName", p.name},
                        {"promotionType", p.type},
                        {"ruleSnapshot", p.ruleSnapshot},
                        {"affectedQuantity", dec::format(p.affectedQuantity)},
                        {"discountAmount", dec::format(p.discount)}});
      // A new entry starts at 0 and the addition below covers the first line as well, so no
      // discount is counted twice.
      auto [it, inserted] = applied.try_emplace(p.promotionId, p, 0);
      if (inserted) appliedOrder.push_back(p.promotionId);
      it->second.second += p.discount;
    }
    // finalAmount is the net before any tax added on top, so these amounts can sum to less than
    // the quote's total even without a sale discount.
    lines.push_back({{"variantId", l.v.variantId},
                     {"quantity", dec::format(l.in->quantity)},
                     {"unitPrice", dec::format(l.unitPrice)},
                     {"grossAmount", dec::format(l.gross)},
                     {"wholesaleApplied", l.wholesaleApplied},
                     {"promotionDiscountAmount", dec::format(l.promo)},
                     {"manualDiscountAmount", dec::format(l.manual)},
                     {"finalAmount", dec::format(l.net)},
                     {"promotions", promos}});
  }
  json appliedList = json::array();
  for (const auto& id : appliedOrder) {
    const auto& [p, total] = applied.at(id);
    appliedList.push_back({{"id", p.promotionId},
                           {"name", p.name},
                           {"type", p.type},
                           {"discountAmount", dec::format(total)},
                           {"explanation", p.ruleSnapshot}});
  }
  return json{
      {"quoteFingerprint", q.fingerprint},
      {"priceListId", q.priceList.id},
      {"priceListName", q.priceList.name},
      {"automaticPriceRule",
       q.rule ? json{{"id", q.rule->id}, {"name", q.rule->name}, {"explanation", q.rule->explanation}} : json(nullptr)},
      {"subtotal", dec::format(q.subtotal)},
      {"promotionDiscountTotal", dec::format(q.promoTotal)},
      {"lineDiscountTotal", dec::format(q.lineDiscountTotal)},
      {"saleDiscountAmount", dec::format(q.saleDiscount)},
      {"loyaltyPointsRedeemed", q.loyaltyPoints},
      {"loyaltyRedemptionTotal", dec::format(q.loyaltyTotal)},
      {"discountTotal", dec::format(q.discountTotal)},
      {"total", dec::format(q.total)},
      {"lines", lines},
      {"appliedPromotions", appliedList},
      {"calculatedAt", calculatedAt}};
}

}  // namespace veskar::domain
