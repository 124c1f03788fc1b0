/*
 * Moves a customer's credit balance and points, and writes a movement row for each change.
 * postCredit and earnPoints update the customer row first and then let the insert read the new
 * figure back from it, so that order matters. postCredit does not check the limit, so a caller
 * must run requireCreditRoom before a charge that has to respect it. No transaction is opened
 * here, so keeping the update and its movement together is up to the caller.
 */
#include "domain/customer_account.h"

#include "http/api.h"
#include "util/crypto.h"

namespace veskar::domain {

std::string postCredit(db::Connection& c, const std::string& orgId, const std::string& customerId,
                       const CreditEntry& e) {
  // A type other than these two lowers the balance, so amounts are passed positive: a payment of
  // 50 adds -50.
  bool raises = e.type == "charge" || e.type == "adjustment_in";
  c.run("UPDATE customers SET balance = balance + ?, updated_at = ? WHERE id = ?", raises ? e.amount : -e.amount,
        e.createdAt, customerId);
  std::string id = crypto::uuid4();
  c.run(
      "INSERT INTO credit_movements(id, org_id, customer_id, type, amount, resulting_balance, sale_id, folio, "
      "payment_method, reference, note, user_id, user_name, operation_id, created_at) "
      "VALUES(?,?,?,?,?,(SELECT balance FROM customers WHERE id = ?),?,?,?,?,?,?,?,?,?)",
      id, orgId, customerId, e.type, e.amount, customerId, e.saleId, e.folio, e.paymentMethod, e.reference, e.note,
      e.userId, e.userName, e.operationId, e.createdAt);
  return id;
}

void requireCreditRoom(db::Connection& c, const std::string& customerId, dec::Fixed amount) {
  auto st = c.prepare("SELECT credit_enabled, credit_limit, balance FROM customers WHERE id = ?");
  st.bindAll(customerId);
  if (!st.step()) api::notFound("No encontramos el cliente.");
  if (!st.flag(0)) api::fail(422, "credit_disabled", "El cliente no tiene crédito habilitado.");
  // Reaching the limit exactly is allowed: with a limit of 1000 and a balance of 800, a charge of
  // 200 passes.
  if (st.i64(2) + amount > st.i64(1))
    api::fail(422, "credit_limit", "El crédito disponible del cliente no alcanza para este pago.");
}

void earnPoints(db::Connection& c, const std::string& orgId, const std::string& customerId, dec::Fixed total,
                const std::optional<std::string>& saleId, const std::optional<std::string>& folio,
                const std::string& userId, const std::string& userName, const std::string& now) {
  auto ls = c.prepare("SELECT enabled, spend_amount, points_earned FROM loyalty_settings WHERE org_id = ?");
  ls.bindAll(orgId);
  // Without a settings row, with the programme off or with no positive spend amount nothing is
  // granted. The last test also guards the division below.
  if (!ls.step() || !ls.flag(0) || ls.i64(1) <= 0) return;
  std::int64_t earned = 0, balance = 0;
  auto current = c.prepare("SELECT points FROM customers WHERE id = ?");
  current.bindAll(customerId);
  // Points travel as JSON numbers, which the interface reads exactly up to 2^53 - 1.
  constexpr std::int64_t kMaxPoints = (std::int64_t{1} << 53) - 1;
  // Only whole multiples of the spend amount count: at 5 points per 100, a total of 250 earns 2 *
  // 5 = 10. The customer row is stepped before its points are read.
  if (__builtin_mul_overflow(total / ls.i64(1), ls.i64(2), &earned) || !current.step() ||
      __builtin_add_overflow(current.i64(0), earned, &balance) || balance > kMaxPoints)
    api::fail(422, "out_of_range", "Los puntos del cliente exceden el máximo permitido.");
  // A total below one step leaves no movement of zero points.
  if (earned <= 0) return;
  c.run("UPDATE customers SET points = points + ?, updated_at = ? WHERE id = ?", earned, now, customerId);
  c.run(
      "INSERT INTO points_movements(id, org_id, customer_id, type, points, resulting_points, monetary_value, "
      "sale_id, folio, user_id, user_name, created_at) VALUES(?,?,?,'earn',?,(SELECT points FROM customers WHERE "
      "id = ?),0,?,?,?,?,?)",
      crypto::uuid4(), orgId, customerId, earned, customerId, saleId, folio, userId, userName, now);
}

}  // namespace veskar::domain
