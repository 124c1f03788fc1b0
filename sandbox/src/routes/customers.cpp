// Customers: directory, credit payments, statements and the points programme.
#include "app/app.h"
#include "domain/cash_drawer.h"
#include "domain/customer_account.h"
#include "domain/payment_body.h"
#include "http/idempotency.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Readers address these columns by position: summaryJson takes 0 to 12 and detailOf 13 to 15. A
// column added in the middle shifts the indexes after it, so new ones belong at the end.
constexpr const char* kCols =
    "SELECT id, org_id, code, name, phone, email, status, credit_enabled, credit_limit, balance, points, created_at, "
    "updated_at, birthday, notes, credit_term_days FROM customers";

// Reads the row the statement currently stands on, so the caller must have stepped it successfully
// first. Money columns are fixed-point integers and leave as formatted text.
json summaryJson(db::Stmt& st) {
  bool credit = st.flag(7);
  dec::Fixed limit = st.i64(8), balance = st.i64(9);
  // availableCredit is zero while credit is off, whatever the limit, and never goes negative:
  // limit 500 with balance 120 gives 380, but limit 500 with balance 620 gives 0 rather than -120.
  return {{"id", st.text(0)},
          {"organizationId", st.text(1)},
          {"customerCode", st.text(2)},
          {"name", st.text(3)},
          {"phone", api::toJsonOrNull(st.optText(4))},
          {"email", api::toJsonOrNull(st.optText(5))},
          {"status", st.text(6)},
          {"creditEnabled", credit},
          {"creditLimit", dec::format(limit)},
          {"currentBalance", dec::format(balance)},
          {"availableCredit", dec::format(credit ? std::max<dec::Fixed>(0, limit - balance) : 0)},
          {"currentPoints", st.i64(10)},
          {"createdAt", st.text(11)},
          {"updatedAt", st.text(12)}};
}

// Expects the column order of kCreditCols. The replayed member is constant here because these rows
// are ledger entries, not answers to a repeated request.
json creditMovementJson(db::Stmt& st) {
  return {{"id", st.text(0)},
          {"type", st.text(1)},
          {"amount", dec::format(st.i64(2))},
          {"resultingBalance", dec::format(st.i64(3))},
          {"saleId", api::toJsonOrNull(st.optText(4))},
          {"folio", api::toJsonOrNull(st.optText(5))},
          {"paymentMethod", api::toJsonOrNull(st.optText(6))},
          {"reference", api::toJsonOrNull(st.optText(7))},
          {"note", api::toJsonOrNull(st.optText(8))},
          {"performedByUserId", st.text(9)},
          {"performedByName", st.text(10)},
          {"operationId", st.text(11)},
          {"createdAt", st.text(12)},
          {"replayed", false}};
}
constexpr const char* kCreditCols =
    "SELECT id, type, amount, resulting_balance, sale_id, folio, payment_method, reference, note, user_id, user_name, "
    "operation_id, created_at FROM credit_movements";

// The organization is part of the filter, so another organization's customer gives the same 404 as
// an unknown id. update and statement rely on this as their ownership check.
json summaryOf(const api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(std::string(kCols) + " WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos el cliente.");
  return summaryJson(st);
}

// Only the first query checks the organization; the later ones filter by customer id alone and
// must stay behind it. create, update and pay call this before committing, so their replies are
// built from the rows they have just written.
json detailOf(const api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(std::string(kCols) + " WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos el cliente.");
  json d = summaryJson(st);
  d["birthday"] = api::toJsonOrNull(st.optText(13));
  d["notes"] = api::toJsonOrNull(st.optText(14));
  // Null means no term was set, which is different from a term of 0 days; parseCustomer accepts
  // both.
  d["creditTermDays"] = st.isNull(15) ? json(nullptr) : json(st.i64(15));

  // Only completed sales count. With none, COALESCE turns the null sum into 0, while MAX stays
  // null and lastPurchaseAt is sent as null.
  auto totals = c.db.prepare(
      "SELECT COUNT(*), COALESCE(SUM(total), 0), MAX(completed_at) FROM sales WHERE customer_id = ? AND "
      "status = 'completed'");
  totals.bindAll(id);
  // An aggregate without GROUP BY yields exactly one row even when no sale matches, so there is no
  // missing row to handle.
  totals.step();
  d["ticketCount"] = totals.i64(0);
  d["totalPurchased"] = dec::format(totals.i64(1));
  d["lastPurchaseAt"] = api::toJsonOrNull(totals.optText(2));

  json recent = json::array();
  // Unlike the totals, this takes sales of any status, so a sale can be listed here without being
  // counted in ticketCount. The fields are copied from the stored sale document.
  auto sales = c.db.prepare("SELECT doc FROM sales WHERE customer_id = ? ORDER BY seq DESC LIMIT 10");
  sales.bindAll(id);
  while (sales.step()) {
    json s = json::parse(sales.text(0));
    recent.push_back({{"id", s["id"]},
                      {"folio", s["folio"]},
                      {"status", s["status"]},
                      {"branchName", s["branchName"]},
                      {"registerName", s["registerName"]},
                      {"cashierName", s["createdByName"]},
                      {"customerName", s["customerName"]},
                      {"total", s["total"]},
                      {"createdAt", s["createdAt"]},
                      {"completedAt", s["completedAt"]}});
  }
  d["recentSales"] = recent;

  json credit = json::array();
  // Ordering by seq instead of created_at keeps a definite order between movements that carry the
  // same timestamp.
  auto cm = c.db.prepare(std::string(kCreditCols) + " WHERE customer_id = ? ORDER BY seq DESC LIMIT 20");
  cm.bindAll(id);
  while (cm.step()) credit.push_back(creditMovementJson(cm));
  d["creditMovements"] = credit;

  json points = json::array();
  auto pm = c.db.prepare(
      "SELECT id, type, points, resulting_points, monetary_value, sale_id, folio, user_id, user_name, created_at "
      "FROM points_movements WHERE customer_id = ? ORDER BY seq DESC LIMIT 20");
  pm.bindAll(id);
  while (pm.step())
    points.push_back({{"id", pm.text(0)},
                      {"type", pm.text(1)},
                      {"points", pm.i64(2)},
                      {"resultingPoints", pm.i64(3)},
                      {"monetaryValue", dec::format(pm.i64(4))},
                      {"saleId", api::toJsonOrNull(pm.optText(5))},
                      {"folio", api::toJsonOrNull(pm.optText(6))},
                      {"performedByUserId", pm.text(7)},
                      {"performedByName", pm.text(8)},
                      {"createdAt", pm.text(9)}});
  d["pointsMovements"] = points;
  return d;
}

// The request as parsed, before permissions are applied: create and update may still override the
// two credit fields. An empty optional is stored as null.
struct CustomerInput {
  std::string name;
  std::optional<std::string> phone, email, birthday, notes;
  std::string status;
  bool creditEnabled = false;
  dec::Fixed creditLimit = 0;
  std::optional<std::int64_t> termDays;
};

// Serves both create and update, which makes PUT a full replacement. An update that omits phone
// clears it, one that omits status sets the customer to active, and an omitted creditLimit becomes
// 0.
CustomerInput parseCustomer(const json& body) {
  api::Fields f(body);
  f.strict({"name", "phone", "email", "birthday", "notes", "status", "creditEnabled", "creditLimit", "creditTermDays"});
  CustomerInput in;
  in.name = f.str("name", 1, 200);
  in.phone = f.optStr("phone", 3, 40);
  in.email = f.optStr("email", 3, 320);
  if (in.email) {
    auto at = in.email->find('@');
    if (at == std::string::npos || at == 0 || in.email->find('.', at) == std::string::npos)
      api::invalid("email", "usa un correo válido");
  }
  // The fixed length of 10 keeps longer timestamps out; parseIso then has to accept the text as a
  // date.
  in.birthday = f.optStr("birthday", 10, 10);
  if (in.birthday && (!clock::parseIso(*in.birthday))) api::invalid("birthday", "usa el formato AAAA-MM-DD");
  in.notes = f.optStr("notes", 0, 4000);
  in.status = f.has("status") ? f.oneOf("status", {"active", "inactive", "archived"}) : "active";
  in.creditEnabled = f.optBool("creditEnabled").value_or(false);
  in.creditLimit = f.optDecimal("creditLimit").value_or(0);
  in.termDays = f.optInteger("creditTermDays", 0, 3650);
  return in;
}

api::Reply list(api::Ctx& c) {
  c.require("customers.view");
  std::int64_t limit = api::limitParam(c, 30, 100);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  // Placeholders carry explicit numbers because the search and status conditions are optional. ?4
  // and ?5 keep their positions when ?2 or ?3 is absent, and one bind of ?2 serves all four LIKE
  // tests.
  std::string sql = std::string(kCols) + " WHERE org_id = ?1";
  auto search = c.query("search");
  auto status = c.query("status");
  if (search && search->size() > 200) api::fail(400, "validation_error", "La búsqueda es demasiado larga.");
  if (search && !search->empty())
    sql +=
        " AND (name LIKE '%' || ?2 || '%' OR code LIKE '%' || ?2 || '%' OR phone LIKE '%' || ?2 || '%' OR "
        "email LIKE '%' || ?2 || '%')";
  // An empty status means no filter, just as a missing one does. Other unknown values are answered
  // with 400 instead of an empty list.
  if (status && !status->empty()) {
    if (*status != "active" && *status != "inactive" && *status != "archived")
      api::fail(400, "validation_error", "El estado no es válido.");
    sql += " AND status = ?3";
  }
  // The id breaks ties between equal names. Without it their order could differ between queries,
  // and offset paging could repeat or skip customers.
  sql += " ORDER BY name COLLATE NOCASE, id LIMIT ?4 OFFSET ?5";
  auto st = c.db.prepare(sql);
  st.bind(1, c.orgId());
  // These two conditions must stay the same as the ones that added the SQL above, so that each
  // placeholder in the text gets its value.
  if (search && !search->empty()) st.bind(2, *search);
  if (status && !status->empty()) st.bind(3, *status);
  // One row more than the page is requested, so a full page can be told from the last one: a limit
  // of 30 asks for 31 rows.
  st.bind(4, limit + 1).bind(5, offset);
  json rows = json::array();
  while (st.step()) rows.push_back(summaryJson(st));
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

// Unlike list, this also admits users who can only create sales, returns active customers only and
// has no cursor: a result beyond the limit has to be narrowed by searching.
api::Reply lookup(api::Ctx& c) {
  if (!c.can("customers.view") && !c.can("sales.create"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar clientes.");
  std::int64_t limit = api::limitParam(c, 10, 50);
  // A request without a search still binds ?2; the first alternative in the SQL then holds and the
  // text filters have no effect.
  std::string search = c.query("search").value_or("");
  auto st = c.db.prepare(std::string(kCols) +
                         " WHERE org_id = ?1 AND status = 'active' AND (?2 = '' OR name LIKE '%' || ?2 || '%' OR "
                         "code LIKE '%' || ?2 || '%' OR phone LIKE '%' || ?2 || '%' OR email LIKE '%' || ?2 || '%') "
                         "ORDER BY name COLLATE NOCASE LIMIT ?3");
  st.bindAll(c.orgId(), search, limit);
  json rows = json::array();
  while (st.step()) rows.push_back(summaryJson(st));
  return api::ok({{"data", rows}});
}

api::Reply create(api::Ctx& c) {
  c.require("customers.manage");
  json body = c.body();
  CustomerInput in = parseCustomer(body);
  // Without the credit permission the customer is still created, but the credit switch and limit
  // sent in the body are silently dropped.
  if (!c.can("customer_credit.manage")) in.creditEnabled = false, in.creditLimit = 0;
  // The counter step and the insert share one transaction, so a customer number is taken together
  // with the row that uses it.
  db::Transaction tx(c.db, true);
  std::int64_t seq = db::nextCounter(c.db, "customer:" + c.orgId());
  char code[32];
  // Four digits is a minimum width, not a maximum: 7 becomes CLI-0007 and 12345 becomes CLI-12345.
  // The buffer has room for any 64-bit number.
  std::snprintf(code, sizeof code, "CLI-%04lld", static_cast<long long>(seq));
  std::string id = crypto::uuid4(), now = clock::nowIso();
  // Values go in by table position, without column names, so a schema change has to be matched
  // here. The two literal zeros start the customer with no balance and no points.
  c.db.run("INSERT INTO customers VALUES(?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?)", id, c.orgId(), std::string(code), in.name,
           in.phone, in.email, in.status, in.creditEnabled, in.creditLimit, in.birthday, in.notes, in.termDays, now,
           now, seq);
  json out = detailOf(c, id);
  tx.commit();
  return api::created({{"data", out}});
}

api::Reply update(api::Ctx& c) {
  c.require("customers.manage");
  json body = c.body();
  CustomerInput in = parseCustomer(body);
  db::Transaction tx(c.db, true);
  // Besides giving the current credit terms, this read is what ties the customer to the
  // organization; the UPDATE below filters by id alone.
  json current = summaryOf(c, c.param("customerId"));
  // Credit terms only change with the credit permission; other fields are kept as sent.
  if (!c.can("customer_credit.manage")) {
    in.creditEnabled = current["creditEnabled"];
    // summaryOf returns money as text, so the stored limit is parsed back. The dereference relies
    // on dec::parse accepting whatever dec::format wrote.
    in.creditLimit = *dec::parse(current["creditLimit"].get<std::string>());
  }
  c.db.run(
      "UPDATE customers SET name = ?, phone = ?, email = ?, status = ?, credit_enabled = ?, credit_limit = ?, "
      "birthday = ?, notes = ?, credit_term_days = ?, updated_at = ? WHERE id = ?",
      in.name, in.phone, in.email, in.status, in.creditEnabled, in.creditLimit, in.birthday, in.notes, in.termDays,
      clock::nowIso(), c.param("customerId"));
  json out = detailOf(c, c.param("customerId"));
  tx.commit();
  return api::ok({{"data", out}});
}

// Takes a payment against the customer's balance. The credit movement, any cash movement and the
// remembered reply all belong to one transaction, so they are kept together or not at all.
api::Reply pay(api::Ctx& c) {
  c.require("customer_credit.manage");
  json body = c.body();
  const domain::PaymentBody in = domain::readPaymentBody(body, "El abono debe ser mayor que cero.");
  // The names bind by position to the members of PaymentBody, so reordering that struct would
  // silently change what each name holds.
  const auto& [operationId, branchId, registerId, method, amount, reference, note] = in;
  std::string customerId = c.param("customerId");

  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "credit_payment:" + customerId, body);
  // This has to precede the balance check. Someone who owes 100 and pays 100 ends at 0; a resend
  // checked against that 0 would be refused instead of getting its first answer.
  if (auto previous = idem.replay()) return *previous;
  c.requireBranch(branchId);
  auto current = c.db.prepare("SELECT balance FROM customers WHERE id = ? AND org_id = ?");
  current.bindAll(customerId, c.orgId());
  if (!current.step()) api::notFound("No encontramos el cliente.");
  dec::Fixed balance = current.i64(0);
  // Paying the exact balance is allowed: with 250 owed, 250 is accepted and 250.01 is refused with
  // 422.
  if (amount > balance) api::fail(422, "payment_exceeds_balance", "El abono supera el saldo pendiente del cliente.");
  std::string now = clock::nowIso();
  // Cash lands in the register's open shift; without one the payment cannot be taken.
  auto session = domain::cashSessionFor(c.db, c.orgId(), in, "Elige la caja abierta que recibe el efectivo.");
  // Posted before the cash entry because the returned movement id is recorded there, linking the
  // drawer's movement to the payment that caused it.
  std::string movementId = domain::postCredit(c.db, c.orgId(), customerId,
                                              {"payment", amount, std::nullopt, std::nullopt, method, reference, note,
                                               c.me().id, c.me().displayName, operationId, now});
  // With no session the payment touches only the customer's credit ledger.
  if (session)
    domain::recordCustomerCash(c.db, c.orgId(), *session,
                               {"in", amount, note, "customer_payment", movementId, std::nullopt, c.me().id,
                                c.me().displayName, operationId, now});
  json out = detailOf(c, customerId);
  out["replayed"] = false;  // a repeat of this payment answers true
  api::Reply reply = api::ok({{"data", out}});
  // The reply is stored before the commit. Saved afterwards, a failure in between would leave a
  // payment that a resend could not recognise.
  idem.remember(reply);
  tx.commit();
  return reply;
}

// Lists movements oldest first, the opposite of detailOf. summaryOf must run first, since the
// movement query does not check the organization itself.
api::Reply statement(api::Ctx& c) {
  c.require("customer_credit.view");
  json customer = summaryOf(c, c.param("customerId"));
  std::int64_t limit = api::limitParam(c, 100, 200);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  // A missing or empty date leaves that side of the range open; a date that cannot be parsed is an
  // error, not an open bound.
  auto bound = [&](const char* name) -> std::optional<std::int64_t> {
    auto v = c.query(name);
    if (!v || v->empty()) return std::nullopt;
    auto ms = clock::parseIso(*v);
    if (!ms) api::fail(400, "validation_error", "El rango de fechas no es válido.");
    return ms;
  };
  auto from = bound("from"), to = bound("to");
  if (from && to && *from > *to) api::fail(400, "validation_error", "El rango de fechas no es válido.");
  auto st = c.db.prepare(std::string(kCreditCols) +
                         " WHERE customer_id = ?1 AND created_at >= ?2 AND created_at <= ?3 ORDER BY seq LIMIT ?4 "
                         "OFFSET ?5");
  // Dates are compared as text, so the parsed bounds are written back in the clock's own ISO form.
  // The fallbacks work by sort order: a timestamp starting with "2024" falls between "0000" and
  // "9999".
  st.bindAll(c.param("customerId"), from ? clock::isoFromMillis(*from) : std::string("0000"),
             to ? clock::isoFromMillis(*to) : std::string("9999"), limit + 1, offset);
  json rows = json::array();
  while (st.step()) rows.push_back(creditMovementJson(st));
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"customer", customer}, {"data", rows}, {"nextCursor", next}});
}

// An organization that has not saved settings gets defaults with the programme off. Nothing is
// written in that case, and updatedAt is simply the time of the request.
json loyaltyJson(const api::Ctx& c) {
  auto st = c.db.prepare(
      "SELECT enabled, spend_amount, points_earned, redemption_value, minimum_redemption, updated_at FROM "
      "loyalty_settings WHERE org_id = ?");
  st.bindAll(c.orgId());
  if (!st.step())
    return {{"organizationId", c.orgId()}, {"enabled", false},
            {"spendAmount", "100.0000"},   {"pointsEarned", 1},
            {"redemptionValue", "1.0000"}, {"minimumRedemption", nullptr},
            {"updatedAt", clock::nowIso()}};
  return {{"organizationId", c.orgId()},
          {"enabled", st.flag(0)},
          {"spendAmount", dec::format(st.i64(1))},
          {"pointsEarned", st.i64(2)},
          {"redemptionValue", dec::format(st.i64(3))},
          {"minimumRedemption", st.isNull(4) ? json(nullptr) : json(st.i64(4))},
          {"updatedAt", st.text(5)}};
}

}  // namespace

// The fixed lookup path is registered ahead of the :customerId one, so a router that takes the
// first match does not read "lookup" as an id.
void customers(http::Router& r, App&) {
  r.add("GET", route("/customers"), Access::Org, list);
  r.add("GET", route("/customers/lookup"), Access::Org, lookup);
  r.add("GET", route("/customers/:customerId"), Access::Org, [](api::Ctx& c) {
    if (!c.can("customers.view") && !c.can("sales.create"))
      api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar clientes.");
    return api::ok({{"data", detailOf(c, c.param("customerId"))}});
  });
  r.add("POST", route("/customers"), Access::Org, create);
  r.add("PUT", route("/customers/:customerId"), Access::Org, update);
  r.add("POST", route("/customers/:customerId/payments"), Access::Org, pay);
  r.add("GET", route("/customers/:customerId/statement"), Access::Org, statement);
  r.add("GET", route("/loyalty/settings"), Access::Org, [](api::Ctx& c) {
    if (!c.can("loyalty.view") && !c.can("loyalty.manage") && !c.can("loyalty.redeem"))
      api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar el programa de puntos.");
    return api::ok({{"data", loyaltyJson(c)}});
  });
  r.add("PUT", route("/loyalty/settings"), Access::Org, [](api::Ctx& c) {
    c.require("loyalty.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"enabled", "spendAmount", "pointsEarned", "redemptionValue", "minimumRedemption"});
    bool enabled = f.boolean("enabled");
    dec::Fixed spend = f.decimal("spendAmount", true);
    std::int64_t earned = f.integer("pointsEarned", 1, 1000000);
    dec::Fixed value = f.decimal("redemptionValue", true);
    // Leaving this out stores null, which also clears a minimum saved earlier.
    auto minimum = f.optInteger("minimumRedemption", 1, 1000000000);
    // Each organization has one row: the first save inserts it and later ones overwrite every
    // setting. The values follow the table's column order, and the conflict clause depends on
    // org_id being unique.
    c.db.run(
        "INSERT INTO loyalty_settings VALUES(?,?,?,?,?,?,?) ON CONFLICT(org_id) DO UPDATE SET "
        "enabled = excluded.enabled, spend_amount = excluded.spend_amount, points_earned = excluded.points_earned, "
        "redemption_value = excluded.redemption_value, minimum_redemption = excluded.minimum_redemption, "
        "updated_at = excluded.updated_at",
        c.orgId(), enabled, spend, earned, value, minimum, clock::nowIso());
    return api::ok({{"data", loyaltyJson(c)}});
  });
}

}  // namespace veskar::routes
