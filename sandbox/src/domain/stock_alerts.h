#pragma once
// Alerts derived from a stock policy: what the stock on hand says against the policy's minimum,
// reorder point and maximum, and how much to order to get back to the preferred level.
#include <optional>
#include <string>

#include "util/decimal.h"

namespace veskar::domain {

struct StockPolicy {
  dec::Fixed minimum = 0, reorderPoint = 0;
  std::optional<dec::Fixed> maximum, preferred;
};

struct StockAlert {
  std::string status;  // out_of_stock, low, reorder, overstock, normal
  std::optional<dec::Fixed> suggestedReorder;
};

// The first rule that holds, in this order: nothing left (out_of_stock), below the minimum (low),
// at or below the reorder point (reorder), above the maximum (overstock), else normal. A
// restocking status suggests ordering up to the preferred level, else the maximum, else the
// higher of minimum and reorder point; nothing when that is already reached.
StockAlert alertFor(dec::Fixed current, const StockPolicy& policy);

// Why a policy cannot be kept, or nothing when it can.
std::optional<std::string> policyProblem(const StockPolicy& policy);

}  // namespace veskar::domain
