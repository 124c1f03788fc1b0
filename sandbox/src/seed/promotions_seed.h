#pragma once
#include <string>

#include "db/db.h"

namespace veskar::seed {
// One automatic offer of each type and an automatic price rule, on demo products of the
// organization, so the counter shows them out of the box.
void seedPromotions(db::Connection& c, const std::string& orgId);
}  // namespace veskar::seed
