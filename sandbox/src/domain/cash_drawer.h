#pragma once
// The cash of a register's shift: what a session holds, and the customer money that
// passes through it (credit payments, layaway payments and their refunds).
#include <optional>
#include <string>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar::domain {

struct CashSummary {
  std::int64_t tickets = 0;
  dec::Fixed sales = 0, cash = 0, card = 0, transfer = 0, other = 0, credit = 0, customerPayments = 0,
             supplierPayments = 0, manualIn = 0, manualOut = 0, opening = 0;
  dec::Fixed expected() const { return opening + cash + customerPayments + manualIn - manualOut - supplierPayments; }
};

// Figures of one session. `customerPayments` is net: money handed back to customers counts against it.
CashSummary summarizeSession(db::Connection& c, const std::string& sessionId, dec::Fixed opening);

struct OpenSession {
  std::string id, branchId, registerId, registerName;
  dec::Fixed opening = 0;
};
// The open session of the register, when the register belongs to the organization's branch.
std::optional<OpenSession> openSessionOf(db::Connection& c, const std::string& orgId, const std::string& branchId,
                                         const std::string& registerId);

struct CustomerCash {
  std::string direction;  // in | out
  dec::Fixed amount = 0;
  std::optional<std::string> note;
  std::string referenceType, referenceId;
  std::optional<std::string> referenceFolio;
  std::string userId, userName, operationId, createdAt;
};
// A customer_payment movement of the session.
void recordCustomerCash(db::Connection& c, const std::string& orgId, const OpenSession& s, const CustomerCash& m);
// Cash handed to a supplier from the session's drawer: a supplier_payment movement, always out.
void recordSupplierCash(db::Connection& c, const std::string& orgId, const OpenSession& s, const CustomerCash& m);

}  // namespace veskar::domain
