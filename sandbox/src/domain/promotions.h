#pragma once
// Automatic offers and automatic price-list rules: their records, the checks of a write and
// the sentences that describe them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "domain/promotion_math.h"

namespace veskar::domain {

struct PriceTarget {
  std::string id;
  std::string type;  // product, variant, category, brand
  std::string targetId;
  std::string name;
};

// What a sale line is, for matching targets.
struct TargetKeys {
  std::string productId;
  std::string variantId;
  std::optional<std::string> categoryId;
  std::optional<std::string> brandId;
};
bool targetsMatch(const std::vector<PriceTarget>& targets, const TargetKeys& keys);

struct Promotion {
  std::string id;
  std::string orgId;
  std::string name;
  std::optional<std::string> description;
  std::string status = "active";
  std::string type;
  std::int64_t priority = 0;
  bool stackable = false;
  std::optional<dec::Fixed> percentageOff, fixedAmount, quantityPrice, minimumQuantity, minimumAmount;
  std::optional<std::int64_t> quantityRequired, buyQuantity, payQuantity;
  std::optional<std::int64_t> startsAt, endsAt;  // milliseconds; the end is exclusive
  std::vector<PriceTarget> targets;
  std::string createdAt, updatedAt;

  OfferTerms terms() const;
  // Active and inside its window at the instant.
  bool appliesAt(std::int64_t millis) const;
};

struct PriceRule {
  std::string id;
  std::string orgId;
  std::string name;
  std::string status = "active";
  std::string conditionType;  // minimum_quantity, minimum_amount
  dec::Fixed threshold = 0;
  std::string quantityMode = "entered";  // entered, base
  std::string priceListId;
  std::string priceListName;
  std::int64_t priority = 0;
  std::vector<PriceTarget> targets;
  std::string createdAt, updatedAt;
};

// The organization's time zone (tz database name).
std::string orgZone(db::Connection& c, const std::string& orgId);

// Validates a write body (422 with the rule's message); dates without an offset are the
// zone's local time. Targets are checked against the organization and named.
Promotion parsePromotion(db::Connection& c, const std::string& orgId, const nlohmann::json& body,
                         const std::string& zone);
PriceRule parsePriceRule(db::Connection& c, const std::string& orgId, const nlohmann::json& body);

std::vector<Promotion> loadPromotions(db::Connection& c, const std::string& orgId);
std::optional<Promotion> loadPromotion(db::Connection& c, const std::string& orgId, const std::string& id);
std::vector<PriceRule> loadPriceRules(db::Connection& c, const std::string& orgId);
std::optional<PriceRule> loadPriceRule(db::Connection& c, const std::string& orgId, const std::string& id);
// Inserts or replaces the record and its targets.
void storePromotion(db::Connection& c, const Promotion& p);
void storePriceRule(db::Connection& c, const PriceRule& r);

// Short form of what the offer gives ("3 × 2", "10 % de descuento"), kept on the sale lines.
std::string promotionSnapshot(const Promotion& p);
std::string promotionExplanation(const Promotion& p, const std::string& zone);
std::string priceRuleExplanation(const PriceRule& r);
nlohmann::json promotionJson(const Promotion& p, const std::string& zone);
nlohmann::json priceRuleJson(const PriceRule& r);

// "$1,234.50": rounded half up to cents.
std::string moneyText(dec::Fixed value);
// 10.5000 → "10.5", 4.0000 → "4".
std::string shortNumber(dec::Fixed value);

}  // namespace veskar::domain
