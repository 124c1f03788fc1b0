/*
 * Turns a quantity and a stock policy into a status with an optional order amount, and screens
 * policies whose levels contradict each other.
 */
#include "domain/stock_alerts.h"

#include <algorithm>

namespace veskar::domain {

StockAlert alertFor(dec::Fixed current, const StockPolicy& policy) {
  // Order settles the overlaps: with minimum 5 and reorder point 8, a stock of 4 meets both tests
  // and is reported as low.
  std::string status = current <= 0                                  ? "out_of_stock"
                       : current < policy.minimum                    ? "low"
                       : current <= policy.reorderPoint              ? "reorder"
                       : policy.maximum && current > *policy.maximum ? "overstock"
                                                                     : "normal";
  if (status == "overstock" || status == "normal") return {status, std::nullopt};
  // With minimum 5, reorder point 8 and no other level set, the target is 8, so a stock of 3
  // suggests ordering 5.
  dec::Fixed target =
      policy.preferred ? *policy.preferred : policy.maximum.value_or(std::max(policy.minimum, policy.reorderPoint));
  // A policy whose target is zero asks for nothing, even when the stock went below zero.
  if (target <= 0 || target <= current) return {status, std::nullopt};
  return {status, target - current};
}

// Each check compares against the maximum, so a policy without one has no problem to report.
std::optional<std::string> policyProblem(const StockPolicy& policy) {
  if (policy.maximum && *policy.maximum < policy.minimum) return "El máximo no puede ser menor que el mínimo.";
  if (policy.maximum && *policy.maximum < policy.reorderPoint)
    return "El máximo no puede ser menor que el punto de reorden.";
  if (policy.maximum && policy.preferred && *policy.preferred > *policy.maximum)
    return "El preferido no puede ser mayor que el máximo.";
  return std::nullopt;
}

}  // namespace veskar::domain
