#pragma once
#include <string>

#include "db/db.h"

namespace veskar::seed {
// A few products published for the online shop, so the public site has something to show.
void seedSiteProducts(db::Connection& c, const std::string& orgId);
}  // namespace veskar::seed
