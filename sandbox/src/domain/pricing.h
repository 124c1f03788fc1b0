#pragma once
// The sale input the counter sends, and the service's pricing of it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/catalog.h"
#include "http/api.h"

namespace veskar::domain {

struct SaleLineInput {
  std::string variantId;
  std::string priceMode;  // retail | wholesale
  std::optional<std::string> presentationId;
  dec::Fixed quantity = 0;
  dec::Fixed discount = 0;
  std::optional<std::string> discountReason;
  std::optional<std::string> note;
};

struct SaleInput {
  std::string branchId;
  std::string warehouseId;
  std::optional<std::string> registerId;
  std::string priceListId;
  std::optional<std::string> customerId;
  std::int64_t loyaltyPoints = 0;
  std::optional<std::string> appointmentId;
  std::vector<SaleLineInput> lines;
  dec::Fixed saleDiscount = 0;
  std::optional<std::string> discountReason;
  std::optional<std::string> note;

  // Normal form: the same sale always gives the same JSON, whatever spacing or
  // trailing zeros the client used.
  nlohmann::json canonical() const;
};

// Parses a SaleInput; `extra` lists further members the enclosing request may carry.
SaleInput parseSaleInput(const nlohmann::json& body, std::initializer_list<const char*> extra);
// Checks that the input names records of the organization the caller may use.
void authorizeSaleInput(const api::Ctx& c, const SaleInput& in);

struct AppliedPromo {
  std::string promotionId;
  std::string name;
  std::string type;
  std::string ruleSnapshot;
  dec::Fixed affectedQuantity = 0;
  dec::Fixed discount = 0;
};

struct PricedLine {
  VariantInfo v;
  std::optional<PresentationInfo> presentation;
  const SaleLineInput* in = nullptr;
  dec::Fixed factor = dec::kOne;
  dec::Fixed baseQuantity = 0;
  dec::Fixed unitPrice = 0;
  bool wholesaleApplied = false;
  dec::Fixed gross = 0, promo = 0, manual = 0, net = 0, taxBase = 0, tax = 0, total = 0;
  std::vector<AppliedPromo> promos;
};

// An automatic price rule that moved the whole sale to its price list.
struct AppliedRule {
  std::string id;
  std::string name;
  std::string explanation;
};

struct Quote {
  PriceListInfo priceList;
  std::optional<AppliedRule> rule;
  std::vector<PricedLine> lines;
  dec::Fixed subtotal = 0, promoTotal = 0, lineDiscountTotal = 0, saleDiscount = 0, loyaltyTotal = 0, discountTotal = 0,
             taxTotal = 0, total = 0;
  std::int64_t loyaltyPoints = 0;
  // 64 hex digits over the input and everything the customer pays: prices, presentations,
  // taxes, promotions, discounts and points. Stock levels are not part of it.
  std::string fingerprint;
};

Quote priceSale(db::Connection& c, const std::string& orgId, const SaleInput& in);
// The same pricing at a given instant (automatic offers run inside their schedules).
Quote priceSaleAt(db::Connection& c, const std::string& orgId, const SaleInput& in, std::int64_t atMillis);
// What the line takes of one of its bundle's components, in base units; 422 past the range.
dec::Fixed consumedOf(const PricedLine& line, const ComponentInfo& component);
nlohmann::json quoteJson(const Quote& q, const std::string& calculatedAt);

}  // namespace veskar::domain
