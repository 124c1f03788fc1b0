/*
 * Writes an already priced line as JSON for sales and layaways without calculating any amount. The
 * line itself and its applied promotions come from separate functions, leaving the caller to
 * combine them. Fixed-point values leave as decimal text from dec::format, not as JSON numbers.
 */
#include "domain/sale_line_json.h"

#include "http/api.h"

namespace veskar::domain {

using nlohmann::json;

json saleLineJson(const PricedLine& l, bool asSold) {
  // The presentation counts only when the line has one and asSold is true; otherwise the unit name
  // falls back to the variant's own and both presentation fields are null.
  const bool inPresentation = asSold && l.presentation;
  std::optional<std::string> code = l.v.primaryCode();
  // Starts from the primary code, which stays when no code belongs to the sold presentation. If
  // several do, the last one in l.v.codes wins.
  if (inPresentation)
    for (const auto& cd : l.v.codes)
      if (cd.presentationId == l.presentation->id) code = cd.code;
  // Quantity, reason and note are read through l.in, so the input line must outlive this call.
  return {{"variantId", l.v.variantId},
          {"quantity", dec::format(l.in->quantity)},
          {"baseQuantity", dec::format(l.baseQuantity)},
          {"unitPrice", dec::format(l.unitPrice)},
          {"grossAmount", dec::format(l.gross)},
          {"wholesaleApplied", l.wholesaleApplied},
          {"discountAmount", dec::format(l.manual)},
          {"promotionDiscountAmount", dec::format(l.promo)},
          {"netAmount", dec::format(l.net)},
          {"taxAmount", dec::format(l.tax)},
          {"taxRate", dec::format(l.v.taxRate)},
          {"taxTreatment", l.v.taxTreatment},
          {"taxIncluded", l.v.taxIncluded},
          {"taxableBaseAmount", dec::format(l.taxBase)},
          {"totalAmount", dec::format(l.total)},
          {"discountReason", asSold ? api::toJsonOrNull(l.in->discountReason) : json(nullptr)},
          {"note", asSold ? api::toJsonOrNull(l.in->note) : json(nullptr)},
          {"productName", l.v.productName},
          {"variantName", l.v.variantName},
          {"unitName", inPresentation ? l.presentation->name : l.v.unitName},
          {"code", api::toJsonOrNull(code)},
          {"brandName", api::toJsonOrNull(l.v.brandName)},
          {"trackInventory", l.v.stockChecked()},
          {"catalogKind", l.v.catalogKind},
          {"presentationId", inPresentation ? json(l.presentation->id) : json(nullptr)},
          {"presentationName", inPresentation ? json(l.presentation->name) : json(nullptr)},
          {"conversionFactor", dec::format(l.factor)}};
}

json appliedPromotionsJson(const PricedLine& l, const std::function<std::string(const AppliedPromo&)>& idOf) {
  // Starting from an explicit array makes a line without promotions answer [] instead of null.
  json promos = json::array();
  for (const auto& p : l.promos)
    promos.push_back({{"id", idOf(p)},
                      {"promotionId", p.promotionId},
                      {"promotionName", p.name},
                      {"promotionType", p.type},
                      {"ruleSnapshot", p.ruleSnapshot},
                      {"affectedQuantity", dec::format(p.affectedQuantity)},
                      {"discountAmount", dec::format(p.discount)}});
  return promos;
}

}  // namespace veskar::domain
