#pragma once
// The body of a payment taken against a balance (a purchase's, a customer's): who pays how
// much, how, and for cash which register's open shift the money goes through.
#include <optional>
#include <string>

#include "domain/cash_drawer.h"
#include "http/api.h"

namespace veskar::domain {

struct PaymentBody {
  std::string operationId, branchId;
  std::optional<std::string> registerId;
  std::string method;  // cash | card | bank_transfer | other
  dec::Fixed amount = 0;
  std::optional<std::string> reference, note;
};

// Reads and checks the body field by field, stopping at the first fault. A zero amount fails
// on the field ("debe ser mayor que cero") unless `nonPositive` names the sentence to refuse it with.
PaymentBody readPaymentBody(const api::json& body, const char* nonPositive = nullptr);

// The open shift a cash payment goes through; nullopt for any other method. Cash without a
// register fails with `registerRequired`, a register with no open shift with cash_session_closed.
std::optional<OpenSession> cashSessionFor(db::Connection& c, const std::string& orgId, const PaymentBody& p,
                                          const char* registerRequired);

}  // namespace veskar::domain
