#pragma once
// What the purchase and supplier routes share: the records as the API answers them, the checks
// on who may read them, and the routes of each part.
#include <string>

#include "db/db.h"
#include "http/api.h"
#include "http/idempotency.h"
#include "http/router.h"

namespace veskar::routes::buying {

// 403 unless the member holds one of the permissions.
void requireAny(const api::Ctx& c, std::initializer_list<const char*> permissions);

struct PurchaseRow {
  std::string id, folio, status, branchId, warehouseId, supplierId, supplierName;
  dec::Fixed total = 0, amountPaid = 0;
  dec::Fixed due() const { return total - amountPaid; }
};
// The purchase of the organization (404 otherwise) in a branch the member works in (403).
PurchaseRow purchaseFor(api::Ctx& c, const std::string& purchaseId);
// The purchase detail: lines, receipts and payments.
api::json purchaseDetail(api::Ctx& c, const std::string& purchaseId);
// The purchase detail as the reply of a write (`replayed` false), remembered for its operation
// id; commits the write.
api::Reply writeReply(api::Ctx& c, const std::string& purchaseId, int status, const api::Idempotency& once,
                      db::Transaction& tx);
// The supplier detail: write fields, balance, purchases, product references and statement.
api::json supplierDetail(api::Ctx& c, const std::string& supplierId);
// Posts one entry of the supplier's statement and moves its balance by `signedAmount`.
void postSupplierMovement(api::Ctx& c, const PurchaseRow& p, const char* type, dec::Fixed signedAmount,
                          const std::string& now);

void supplierRoutes(http::Router& r);
void receivingRoutes(http::Router& r);

}  // namespace veskar::routes::buying
