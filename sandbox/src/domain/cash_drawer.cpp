/*
 * Sums up what one cash session took in and paid out, finds a register's open session, and writes
 * the movements for customer and supplier money. Both recorders share one insert into
 * cash_movements, and summarizeSession later groups those rows by type, so a type written here
 * must match one read there.
 */
#include "domain/cash_drawer.h"

#include "util/crypto.h"

namespace veskar::domain {

CashSummary summarizeSession(db::Connection& c, const std::string& sessionId, dec::Fixed opening) {
  CashSummary s;
  s.opening = opening;
  // An aggregate without GROUP BY gives one row even for a session with no sales, so step() needs
  // no check; COALESCE turns its null sum into 0.
  auto sales = c.prepare(
      "SELECT COUNT(*), COALESCE(SUM(total), 0) FROM sales WHERE cash_session_id = ? AND status = 'completed'");
  sales.bindAll(sessionId);
  sales.step();
  s.tickets = sales.i64(0);
  s.sales = sales.i64(1);
  auto pay = c.prepare("SELECT method, SUM(amount) FROM sale_payments WHERE cash_session_id = ? GROUP BY method");
  pay.bindAll(sessionId);
  while (pay.step()) {
    std::string m = pay.text(0);
    dec::Fixed v = pay.i64(1);
    // There is one row per method, so named methods are assigned, while several unlisted ones can
    // land in `other` and are added up.
    if (m == "cash")
      s.cash = v;
    else if (m == "card")
      s.card = v;
    else if (m == "bank_transfer")
      s.transfer = v;
    else if (m == "customer_credit")
      s.credit = v;
    else
      s.other += v;
  }
  // Money handed back to customers is negated before summing: 100 in and 30 out give 70. Other
  // types are summed as stored; expected() subtracts manual_out and supplier_payment, so those
  // amounts must be stored positive.
  auto mv = c.prepare(
      "SELECT type, SUM(CASE WHEN type = 'customer_payment' AND direction = 'out' THEN -amount ELSE amount END) "
      "FROM cash_movements WHERE session_id = ? GROUP BY type");
  mv.bindAll(sessionId);
  while (mv.step()) {
    std::string t = mv.text(0);
    if (t == "customer_payment")
      s.customerPayments = mv.i64(1);
    else if (t == "supplier_payment")
      s.supplierPayments = mv.i64(1);
    else if (t == "manual_in")
      s.manualIn = mv.i64(1);
    else if (t == "manual_out")
      s.manualOut = mv.i64(1);
  }
  return s;
}

std::optional<OpenSession> openSessionOf(db::Connection& c, const std::string& orgId, const std::string& branchId,
                                         const std::string& registerId) {
  auto st = c.prepare(
      "SELECT s.id, s.opening_amount, r.name FROM cash_sessions s JOIN registers r ON r.id = s.register_id WHERE "
      "s.register_id = ? AND r.branch_id = ? AND s.org_id = ? AND s.status = 'open'");
  st.bindAll(registerId, branchId, orgId);
  if (!st.step()) return std::nullopt;
  // Branch and register ids come from the arguments, which the WHERE has already matched.
  return OpenSession{st.text(0), branchId, registerId, st.text(2), st.i64(1)};
}

namespace {
// One cash movement of the session caused by a customer's or a supplier's money; the type is
// also its reason code.
void recordPartyCash(db::Connection& c, const std::string& orgId, const OpenSession& s, const std::string& type,
                     const CustomerCash& m) {
  c.run(
      "INSERT INTO cash_movements(id, org_id, branch_id, register_id, session_id, type, direction, amount, "
      "reason_code, note, reference_type, reference_id, reference_folio, user_id, user_name, operation_id, "
      "created_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      crypto::uuid4(), orgId, s.branchId, s.registerId, s.id, type, m.direction, m.amount, type, m.note,
      m.referenceType, m.referenceId, m.referenceFolio, m.userId, m.userName, m.operationId, m.createdAt);
}
}  // namespace

void recordCustomerCash(db::Connection& c, const std::string& orgId, const OpenSession& s, const CustomerCash& m) {
  recordPartyCash(c, orgId, s, "customer_payment", m);
}

// Works on a copy, so whatever direction the caller set is replaced.
void recordSupplierCash(db::Connection& c, const std::string& orgId, const OpenSession& s, const CustomerCash& m) {
  CustomerCash out = m;
  out.direction = "out";
  recordPartyCash(c, orgId, s, "supplier_payment", out);
}

}  // namespace veskar::domain
