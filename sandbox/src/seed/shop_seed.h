#pragma once
#include <string>

#include "db/db.h"

namespace veskar::seed {
// The organization's online shop switched on at its first branch, a few published products
// and web orders in several statuses, so "Pedidos web" shows the module alive.
void seedShop(db::Connection& c, const std::string& orgId);
}  // namespace veskar::seed
