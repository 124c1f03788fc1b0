#pragma once
// A customer's credit account and points: every change of balance or points is one
// movement, and the customer row keeps the running figures.
#include <optional>
#include <string>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::domain {

struct CreditEntry {
  std::string type;  // charge | adjustment_in raise the balance; payment | adjustment_out lower it
  dec::Fixed amount = 0;
  std::optional<std::string> saleId, folio, paymentMethod, reference, note;
  std::string userId, userName, operationId, createdAt;
};
// Applies and records the entry; returns the id of the credit movement.
std::string postCredit(db::Connection& c, const std::string& orgId, const std::string& customerId,
                       const CreditEntry& e);

// Refuses (422) a charge of `amount` that the customer's credit cannot take.
void requireCreditRoom(db::Connection& c, const std::string& customerId, dec::Fixed amount);

// Gives the points the organization's programme grants for `total`, if any.
void earnPoints(db::Connection& c, const std::string& orgId, const std::string& customerId, dec::Fixed total,
                const std::optional<std::string>& saleId, const std::optional<std::string>& folio,
                const std::string& userId, const std::string& userName, const std::string& now);

}  // namespace veskar::domain
