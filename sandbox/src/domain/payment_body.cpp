/*
 * Turns a payment request into a checked PaymentBody, then finds the shift that its cash belongs
 * to. readPaymentBody looks only at the shape of the body; cashSessionFor takes its result and
 * consults the database.
 */
#include "domain/payment_body.h"

namespace veskar::domain {

PaymentBody readPaymentBody(const api::json& body, const char* nonPositive) {
  api::Fields f(body);
  f.strict({"operationId", "branchId", "registerId", "method", "amount", "reference", "note"});
  PaymentBody p;
  p.operationId = f.uuid("operationId");
  p.branchId = f.uuid("branchId");
  p.registerId = f.optUuid("registerId");
  p.method = f.oneOf("method", {"cash", "card", "bank_transfer", "other"});
  p.amount = f.decimal("amount", nonPositive == nullptr);
  if (nonPositive && p.amount <= 0) api::fail(400, "validation_error", nonPositive);
  p.reference = f.optStr("reference", 1, 200);
  p.note = f.optStr("note", 1, 1000);
  return p;
}

std::optional<OpenSession> cashSessionFor(db::Connection& c, const std::string& orgId, const PaymentBody& p,
                                          const char* registerRequired) {
  // Other methods leave before the register is looked at, so a registerId sent with a card payment
  // is neither required nor checked against a shift.
  if (p.method != "cash") return std::nullopt;
  if (!p.registerId) api::fail(422, "register_required", registerRequired);
  auto session = openSessionOf(c, orgId, p.branchId, *p.registerId);
  if (!session) api::fail(409, "cash_session_closed", "La caja elegida no tiene un turno abierto.");
  return session;
}

}  // namespace veskar::domain
