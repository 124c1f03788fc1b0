#pragma once
// The counter's completion of a sale, for another route that turns its record into a sale
// (web orders): register with an open session, fingerprint, stock, payments, drawer.
#include <string>

#include "domain/pricing.h"
#include "http/api.h"

namespace veskar::routes {

// Completes `in` inside the caller's immediate transaction with the payments of `body`
// ("payments"); answers the Sale record. `operationId` names the write in the drawer.
api::json completeSaleInput(api::Ctx& c, const domain::SaleInput& in, const api::json& body,
                            const std::string& expectedFingerprint, const std::string& operationId);

}  // namespace veskar::routes
