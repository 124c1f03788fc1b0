#pragma once
// Products as the counter sees them: variants with their codes, prices per list,
// presentations, wholesale tiers, bundle components and stock.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "domain/stock_ledger.h"
#include "util/decimal.h"

namespace veskar::domain {

struct CodeInfo {
  std::string id;
  std::string type;
  std::string code;
  std::optional<std::string> label;
  bool primary = false;
  std::optional<std::string> presentationId;
};

struct PresentationInfo {
  std::string id;
  std::optional<std::string> unitId;
  std::string name;
  dec::Fixed factor = dec::kOne;
  bool saleEnabled = true;
  bool purchaseEnabled = true;
  std::string status;
  std::map<std::string, dec::Fixed> prices;  // by price list
};

struct TierInfo {
  std::string id;
  std::int64_t fromQuantity = 0;
  dec::Fixed unitPrice = 0;
};

struct ComponentInfo {
  std::string variantId;
  std::string productName;
  std::string variantName;
  dec::Fixed quantity = 0;
};

struct VariantInfo {
  std::string orgId;
  std::string productId;
  std::string variantId;
  std::string productName;
  std::string variantName;
  std::optional<std::string> description;
  std::optional<std::string> imageUrl;
  std::string catalogKind;
  std::string productStatus;
  std::string variantStatus;
  std::string unitName;
  std::optional<std::string> brandName;
  bool trackInventory = false;
  bool fractional = false;
  int precision = 0;
  bool favorite = false;
  std::string taxTreatment;
  dec::Fixed taxRate = 0;
  bool taxIncluded = true;
  bool wholesaleEnabled = false;
  std::string updatedAt;
  std::vector<CodeInfo> codes;
  std::map<std::string, dec::Fixed> prices;  // base unit, by price list
  std::vector<PresentationInfo> presentations;
  std::vector<TierInfo> tiers;  // ascending fromQuantity
  std::vector<ComponentInfo> components;

  bool sellable() const { return productStatus == "active" && variantStatus == "active"; }
  // Whether stock limits what may be sold (bundles count through their components).
  bool stockChecked() const { return catalogKind == "bundle" ? !components.empty() : trackInventory; }
  std::optional<std::string> primaryCode() const;
  const PresentationInfo* presentation(const std::string& id) const;
  std::optional<dec::Fixed> wholesalePrice() const;
};

std::optional<VariantInfo> loadVariant(db::Connection& c, const std::string& orgId, const std::string& variantId);
// The variants of `ids` that belong to the organization, by id, each as loadVariant gives it, read with one
// statement per table instead of one per variant.
std::map<std::string, VariantInfo> loadVariants(db::Connection& c, const std::string& orgId,
                                                const std::vector<std::string>& ids);

// Stock free to sell: on hand less what open layaways hold (domain/stock_ledger.h).
dec::Fixed stockOf(db::Connection& c, const std::string& warehouseId, const std::string& variantId);
// Quantity of the variant that may still be sold from the warehouse, in base units;
// nullopt when stock is not checked for it.
std::optional<dec::Fixed> availableOf(db::Connection& c, const VariantInfo& v, const std::string& warehouseId);
// The same from stock figures read beforehand (domain/stock_ledger.h) for the variants stockVariantsOf names.
std::optional<dec::Fixed> availableIn(const VariantInfo& v, const std::map<std::string, StockFigures>& figures);
std::vector<std::string> stockVariantsOf(const VariantInfo& v);

nlohmann::json productJson(db::Connection& c, const std::string& orgId, const std::string& productId);

struct PriceListInfo {
  std::string id;
  std::string name;
};
std::optional<PriceListInfo> priceList(db::Connection& c, const std::string& orgId, const std::string& id);
PriceListInfo defaultPriceList(db::Connection& c, const std::string& orgId);

}  // namespace veskar::domain
