#pragma once
// Lots of a variant tracked by lots. A lot lies in one warehouse; its quantity is the sum of the
// lot shares of ledger movements, so the lots of a tracked variant always add up to its stock.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::domain {

struct LotShare {
  std::string lotId;
  dec::Fixed quantity = 0;  // positive: how much of the movement is this lot's
};

bool tracksLots(db::Connection& c, const std::string& variantId);
dec::Fixed lotQuantity(db::Connection& c, const std::string& lotId);

// First expiry, first out: the lots that would give `quantity`, soonest expiry first (lots without
// expiry last, older receipts first); nothing when the lots hold less, unless `upTo`, which takes
// what there is.
std::optional<std::vector<LotShare>> fefoPlan(db::Connection& c, const std::string& warehouseId,
                                              const std::string& variantId, dec::Fixed quantity, bool upTo = false);

// Records which lots a movement touched; `sign` is -1 for outflows and 1 for inflows.
void recordLotShares(db::Connection& c, const std::string& movementId, const std::vector<LotShare>& shares, int sign);

struct LotOrigin {
  std::string code;
  std::optional<std::string> expirationDate, supplierName;
  std::string acquiredAt;
};
// The lot with this code in the warehouse, created when missing.
std::string lotFor(db::Connection& c, const std::string& orgId, const std::string& warehouseId,
                   const std::string& variantId, const LotOrigin& origin);
// `expired`, `expiring_soon` (within `days` days) or `valid`, counting days in the zone: a lot is
// still good on its expiry day, which ends at the zone's midnight, not at UTC's. A lot without
// a readable expiry date is `valid`.
std::string expiryStatus(const std::optional<std::string>& expirationDate, std::int64_t nowMillis, std::int64_t days,
                         const std::string& zoneName);

// What a lot was made from, to carry it to another warehouse.
std::optional<LotOrigin> originOf(db::Connection& c, const std::string& lotId);

}  // namespace veskar::domain
