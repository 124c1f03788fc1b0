#pragma once
// The product write body shared by creation and update: its validation, the whole-body
// rules, code uniqueness within the organization and the write of variants, codes,
// prices, presentations and kit components.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::domain::products {

struct CodeIn {
  std::string type, code;
  std::optional<std::string> label, presentationKey;
  bool primary = false;
};

struct PresentationIn {
  std::optional<std::string> key, unitId;
  std::string name;
  dec::Fixed factor = dec::kOne;
  bool saleEnabled = true, purchaseEnabled = true;
  std::string status = "active";
  std::vector<CodeIn> codes;
};

struct ComponentIn {
  std::string variantId;
  dec::Fixed quantity = 0;
};

struct VariantIn {
  std::vector<std::string> values;  // one per option, in option order; empty for a simple product
  std::string status = "active";
  std::vector<CodeIn> codes;
  std::vector<std::pair<std::string, dec::Fixed>> prices;  // by price list
  std::vector<PresentationIn> presentations;
  std::vector<ComponentIn> components;
};

struct ProductIn {
  std::string name;
  std::optional<std::string> description, categoryId, brandId;
  std::string unitId, catalogKind = "stocked_product", status = "active", productType;
  bool trackInventory = true, fractional = false, favorite = false;
  int precision = 0;
  std::optional<std::string> taxTreatment;
  std::optional<dec::Fixed> taxRate;
  std::optional<bool> taxIncluded;
  nlohmann::json options = nlohmann::json::array();  // [{name, values: [..]}] as sent
  std::vector<VariantIn> variants;
};

// Reads and checks the body alone (422/400 with the broken rule).
ProductIn parse(const nlohmann::json& body);

// Checks what the body names against the organization: unit, category, brand, price lists,
// kit components (never the product's own variants) and codes (unique in the organization
// after normalisation; a conflict names the product holding the code).
void checkAgainst(db::Connection& c, const std::string& orgId, const ProductIn& in,
                  const std::optional<std::string>& productId);

// The next internal code "VSK-000001" onwards of the organization that no code holds yet and
// that is not among `excluded` (normalised codes).
std::string nextInternalCode(db::Connection& c, const std::string& orgId, const std::set<std::string>& excluded = {});

// Creates the product, or rewrites an existing one keeping the ids of variants whose values
// stay and of presentations sent with their id; a variant sent without an internal code gets
// the next free one. Returns the product id.
std::string write(db::Connection& c, const std::string& orgId, const ProductIn& in,
                  const std::optional<std::string>& productId);

}  // namespace veskar::domain::products
