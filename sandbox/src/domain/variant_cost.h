#pragma once
// What received purchases say a variant costs: the base-unit cost of its latest receipt, and
// the average over every receipt weighed by the base units each brought.
#include <map>
#include <optional>
#include <string>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::domain {

struct VariantCost {
  dec::Fixed last = 0, average = 0;
  dec::Fixed units = 0;  // base units received, 0 when nothing was
};

// Every variant of the organization that received goods, or only `variantId` when given.
std::map<std::string, VariantCost> variantCosts(db::Connection& db, const std::string& orgId,
                                                const std::optional<std::string>& variantId = std::nullopt);

}  // namespace veskar::domain
