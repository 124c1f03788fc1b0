#pragma once
// The stock ledger. Every change of stock is a row of inventory_movements; the ledger has
// two balances per warehouse and variant:
//   on hand   = sum of the physical movements (opening, sale, ...), cached in stock.quantity;
//   reserved  = sum of the reservation movements (goods held for open layaways).
// What the counter may still sell is on hand less reserved.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::domain {

inline constexpr const char* kReserveMove = "layaway_reserve";
inline constexpr const char* kReleaseMove = "layaway_release";

dec::Fixed onHandOf(db::Connection& c, const std::string& warehouseId, const std::string& variantId);
dec::Fixed reservedOf(db::Connection& c, const std::string& warehouseId, const std::string& variantId);

struct StockFigures {
  dec::Fixed onHand = 0;
  dec::Fixed reserved = 0;
};
// Both balances of each of the variants in the warehouse, two statements for any number of them; a
// variant without stock or holds there is left out (zero of both).
std::map<std::string, StockFigures> stockFiguresOf(db::Connection& c, const std::string& warehouseId,
                                                   const std::vector<std::string>& variantIds);

// Holds `quantity` of the variant for the record `referenceId` (on hand unchanged).
void reserveStock(db::Connection& c, const std::string& orgId, const std::string& warehouseId,
                  const std::string& variantId, dec::Fixed quantity, const std::string& referenceId,
                  const std::string& now);

struct Held {
  std::string warehouseId, variantId;
  dec::Fixed quantity = 0;
};
// What the record still holds, per warehouse and variant.
std::vector<Held> heldBy(db::Connection& c, const std::string& referenceId);
// Ends every hold of the record with one release movement per variant; returns what was held.
std::vector<Held> releaseAll(db::Connection& c, const std::string& orgId, const std::string& referenceId,
                             const std::string& now);

// Takes `quantity` off the shelf for a sale, from the lots soonest to expire when the variant
// is tracked by lots; returns the movement's id.
std::string takeForSale(db::Connection& c, const std::string& orgId, const std::string& warehouseId,
                        const std::string& variantId, dec::Fixed quantity, const std::string& saleId,
                        const std::string& now);

// A stock movement made by a person (opening, adjustments): the ledger row plus who made it,
// why, and under which operation id, so the history can show it.
struct ManualMovement {
  std::string orgId, warehouseId, variantId;
  dec::Fixed delta = 0;    // signed
  std::string type;        // opening, adjustment_in, adjustment_out
  std::string reasonCode;  // opening, count_correction, damage, loss, found, other
  std::string operationId;
  std::optional<std::string> note;
  std::string userId, userName;
  std::string now;
};
// Posts the movement and updates the cached on-hand balance; returns the movement's id.
// `referenceId` names the transfer or count behind it.
std::string postManual(db::Connection& c, const ManualMovement& m,
                       const std::optional<std::string>& referenceId = std::nullopt);

}  // namespace veskar::domain
