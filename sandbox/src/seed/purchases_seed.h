#pragma once
#include "db/db.h"

namespace veskar::seed {
// Demo suppliers (one inactive) and purchases: one received long ago and still unpaid (past its
// supplier's term), one partly received in boxes, one ordered and waiting.
void seedPurchases(db::Connection& c);
}  // namespace veskar::seed
