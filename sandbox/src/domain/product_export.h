#pragma once
// The organization's catalog as an .xlsx workbook: one row per variant.
#include <optional>
#include <string>

#include "db/db.h"

namespace veskar::domain {

// The workbook's bytes, or nullopt when it could not be written.
std::optional<std::string> exportCatalog(db::Connection& c, const std::string& orgId);

}  // namespace veskar::domain
