#pragma once
// Business profile: the business types, the feature registry, and the navigation
// derived from the enabled features.
#include <nlohmann/json.hpp>
#include <string>

#include "db/db.h"

namespace veskar::domain {

nlohmann::json businessProfile(db::Connection& c, const std::string& orgId);
// Validates a BusinessProfileInput (strict) and stores it; throws ApiError on bad input.
void saveBusinessProfile(db::Connection& c, const std::string& orgId, const nlohmann::json& input);
bool isBusinessType(const std::string& key);

}  // namespace veskar::domain
