#pragma once
// Choices for a report filter: at most 50 records of one kind, found by name or code.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"

namespace veskar::reports {

// `branches` limits branch-bound records (warehouses, registers); an unknown dimension is an
// api 422.
nlohmann::json reportingOptions(db::Connection& db, const std::string& orgId, const std::string& dimension,
                                const std::string& search, const std::vector<std::string>& branches);

}  // namespace veskar::reports
