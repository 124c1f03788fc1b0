#pragma once
// The second step of a catalog import: the analysed rows with the person's review applied,
// written as products, variants, codes, prices and opening stock in one transaction.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/import_analysis.h"

namespace veskar::domain::importing {

struct Actor {
  std::string orgId, userId, userName;
};

// `review` is the client's review (already a JSON object); `warehouseId` has been checked.
// Rows this import already created are counted as replayed and not created again.
nlohmann::json applyReview(db::Connection& c, const Actor& who, const Analysis& analysis, const nlohmann::json& review,
                           const std::optional<std::string>& warehouseId);

}  // namespace veskar::domain::importing
