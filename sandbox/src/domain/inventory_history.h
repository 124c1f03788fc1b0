#pragma once
// Reading the stock ledger back: movement records with their running balance, and the
// stock rows of warehouses and variants.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/db.h"

namespace veskar::domain {

struct MovementQuery {
  std::string orgId;
  std::optional<std::string> movementId, branchId, warehouseId, variantId;
  std::optional<std::string> from, to;  // ISO time stamps, createdAt in [from, to)
  std::int64_t limit = 30, offset = 0;
};

// Physical movements, newest first; each carries the balance it left (`resultingQuantity`).
// Fetches limit + 1 rows so the caller can tell whether another page exists.
nlohmann::json movements(db::Connection& c, const MovementQuery& q);

}  // namespace veskar::domain
