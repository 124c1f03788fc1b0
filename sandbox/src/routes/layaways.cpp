// Layaways: list, detail, creation with a deposit, instalments, due date, cancellation and
// delivery as a sale. The business rules live in domain/layaway.h.
#include "app/app.h"
#include "domain/layaway.h"
#include "http/idempotency.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
namespace lw = domain::layaway;

namespace {

// One day is 86,400,000 ms, the slack dueDateOf leaves behind the current moment.
constexpr std::int64_t kDayMillis = 24LL * 60 * 60 * 1000;

// Holding any one of these permissions is enough, so whoever can create, collect, cancel or
// deliver can also read without needing sales.view. The loop returns on the first hit, and only a
// role with none of them reaches the 403.
void requireRead(const api::Ctx& c) {
  for (const char* p : {"layaway.create", "layaway.pay", "layaway.cancel", "layaway.complete", "sales.view"})
    if (c.can(p)) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar apartados.");
}

lw::Actor actor(const api::Ctx& c) { return {c.me().id, c.me().displayName}; }

// A due date as an ISO time stamp; a calendar day chosen today arrives as today's local midnight.
std::string dueDateOf(const api::Fields& f) {
  auto ms = clock::parseIso(f.str("dueDate", 1, 40));
  if (!ms) api::fail(400, "validation_error", "La fecha límite no es válida.");
  // Today's local midnight can lie almost a full day back, so the limit is now minus 24 hours
  // rather than now. At 18:00 a due date of today is 18 hours old and passes, while one 25 hours
  // old gets the 422.
  if (*ms < clock::nowMillis() - kDayMillis)
    api::fail(422, "due_date_past", "La fecha límite no puede ser anterior a hoy.");
  // Written again from the milliseconds, so create and extend pass on one format whatever form the
  // client sent.
  return clock::isoFromMillis(*ms);
}

// Shared by create and pay. It leaves registerId unset and does not judge the amount, because the
// callers differ on both: create takes the register from the sale and drops a zero deposit, pay
// reads its own register and rejects zero.
lw::PaymentIn paymentOf(const api::Ctx& c, const api::Fields& f, std::string operationId) {
  lw::PaymentIn p;
  p.operationId = std::move(operationId);
  p.method = f.oneOf("method", {"cash", "card", "bank_transfer", "customer_credit", "other"});
  p.amount = f.decimal("amount");
  p.reference = f.optText("reference", 200);
  if (p.method == "customer_credit" && !c.can("customer_credit.sell"))
    api::fail(403, "forbidden", "Tu rol no tiene permiso para cobrar con el crédito del cliente.");
  return p;
}

// Loads the layaway within the caller's organization, then checks access to its branch. The branch
// is known only from the loaded row, so the check cannot come earlier. The writing routes call
// this inside their transaction.
lw::Head headOf(const api::Ctx& c) {
  lw::Head h = lw::load(c.db, c.orgId(), c.param("layawayId"));
  c.requireBranch(h.branchId);
  return h;
}

api::Reply list(api::Ctx& c) {
  requireRead(c);
  std::int64_t limit = api::limitParam(c, 100, 200);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  // The placeholders carry fixed numbers, so an optional clause can be left out without shifting
  // the others. Since ?7 is in every variant of the statement, SQLite accepts a bind to any number
  // from 1 to 7 even when its clause is absent.
  std::string sql = "SELECT id FROM layaways WHERE org_id = ?1";
  auto branchId = api::branchFilter(c, sql, "branch_id", 2, 3);
  auto status = c.query("status");
  // An empty status counts as no filter. The same condition guards the bind of ?4 below and must
  // stay in step with it.
  if (status && !status->empty()) {
    if (*status != "active" && *status != "paid" && *status != "completed" && *status != "cancelled")
      api::fail(400, "validation_error", "El estado no es válido.");
    sql += " AND status = ?4";
  }
  auto customerId = c.query("customerId");
  if (customerId) {
    if (!crypto::isUuid(*customerId)) api::fail(400, "validation_error", "El parámetro customerId no es válido.");
    sql += " AND customer_id = ?5";
  }
  sql += " ORDER BY seq DESC LIMIT ?6 OFFSET ?7";
  auto st = c.db.prepare(sql);
  st.bind(1, c.orgId());
  if (branchId) st.bind(2, *branchId);
  st.bind(3, c.member->membershipId);
  if (status && !status->empty()) st.bind(4, *status);
  if (customerId) st.bind(5, *customerId);
  // One row beyond the page is requested to learn whether more follow. With limit 100 and offset
  // 200, a 101st id is dropped and the cursor encodes 300; with 100 ids or fewer nextCursor stays
  // null.
  st.bind(6, limit + 1).bind(7, offset);
  std::vector<std::string> ids;
  while (st.step()) ids.push_back(st.text(0));
  json next = nullptr;
  if (static_cast<std::int64_t>(ids.size()) > limit) {
    ids.pop_back();
    next = api::encodeCursor(offset + limit);
  }
  json rows = json::array();
  for (const auto& id : ids) rows.push_back(lw::toJson(c.db, id));
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

// Reads and validates the whole body before opening the transaction, so a malformed request fails
// without having started one. Only the replay check, the authorization of the sale input and the
// writes run inside it.
api::Reply create(api::Ctx& c) {
  c.require("layaway.create");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "branchId", "warehouseId", "registerId", "customerId", "priceListId", "dueDate", "note",
            "lines", "initialPayment"});
  std::string operationId = f.uuid("operationId");
  lw::CreateIn in;
  in.sale.branchId = f.uuid("branchId");
  in.sale.warehouseId = f.uuid("warehouseId");
  in.sale.registerId = f.optUuid("registerId");
  in.sale.priceListId = f.uuid("priceListId");
  in.sale.customerId = f.uuid("customerId");
  const json& lines = f.array("lines", 1, 100);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    api::Fields l(lines[i], "lines[" + std::to_string(i) + "]");
    l.strict({"variantId", "quantity"});
    domain::SaleLineInput line;
    line.variantId = l.uuid("variantId");
    // The price mode is set here and not taken from the request line, which lists only variantId
    // and quantity.
    line.priceMode = "retail";
    line.quantity = l.decimal("quantity", true);
    in.sale.lines.push_back(std::move(line));
  }
  in.dueDate = dueDateOf(f);
  in.note = f.optText("note", 1000);
  if (f.has("initialPayment")) {
    api::Fields p(body["initialPayment"], "initialPayment");
    p.strict({"amount", "method", "reference"});
    // The deposit shares the operation id of the layaway itself. The customer credit permission is
    // checked in this call, so it applies even when the amount turns out to be zero.
    lw::PaymentIn payment = paymentOf(c, p, operationId);
    // A deposit of zero is no deposit.
    if (payment.amount > 0) {
      // The accepted keys of initialPayment include no register, so the deposit goes to the one
      // given for the sale.
      payment.registerId = in.sale.registerId;
      in.initialPayment = std::move(payment);
    }
  }

  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "create_layaway", body);
  // A repeated operation is answered with the remembered reply and leaves before anything is
  // created.
  if (auto previous = idem.replay()) return *previous;
  domain::authorizeSaleInput(c, in.sale);
  std::string id = lw::create(c.db, c.orgId(), actor(c), in, clock::nowIso());
  api::Reply reply = api::created(lw::toJson(c.db, id));
  // The reply must be remembered before the commit, so that the layaway and its stored answer are
  // saved together. Otherwise a retry could find the layaway created but no reply to repeat.
  idem.remember(reply);
  tx.commit();
  return reply;
}

api::Reply pay(api::Ctx& c) {
  c.require("layaway.pay");
  json body = c.body();
  api::Fields f(body);
  f.strict({"amount", "method", "operationId", "reference", "registerId"});
  std::string operationId = f.uuid("operationId");
  lw::PaymentIn p = paymentOf(c, f, operationId);
  p.registerId = f.optUuid("registerId");
  if (p.amount <= 0) api::fail(400, "validation_error", "El abono debe ser mayor que cero.");

  db::Transaction tx(c.db, true);
  // The layaway id is part of the operation name, which ties the operation id to a payment on this
  // layaway and not to payments in general.
  api::Idempotency idem(c.db, c.orgId(), operationId, "layaway_payment:" + c.param("layawayId"), body);
  if (auto previous = idem.replay()) return *previous;
  // Read after the transaction has begun, so the payment is applied to the state seen inside it.
  // The reply below loads the layaway again, because h still holds the figures from before the
  // payment.
  lw::Head h = headOf(c);
  lw::pay(c.db, actor(c), h, p, clock::nowIso());
  api::Reply reply = api::ok(lw::toJson(c.db, h.id));
  idem.remember(reply);
  tx.commit();
  return reply;
}

api::Reply extend(api::Ctx& c) {
  // Moving the due date has no permission of its own; it takes the one for creating layaways.
  c.require("layaway.create");
  json body = c.body();
  api::Fields f(body);
  f.strict({"dueDate"});
  std::string dueDate = dueDateOf(f);
  db::Transaction tx(c.db, true);
  lw::Head h = headOf(c);
  lw::extend(c.db, h, dueDate, clock::nowIso());
  json out = lw::toJson(c.db, h.id);
  tx.commit();
  return api::ok(out);
}

// Cancelling and completing carry no operation id: asking again for the state the layaway
// already reached answers it as a repeat, so a retried request is harmless.
api::Reply finish(api::Ctx& c, const char* permission, const char* target,
                  void (*apply)(db::Connection&, const lw::Actor&, const lw::Head&, const std::string&)) {
  c.require(permission);
  db::Transaction tx(c.db, true);
  lw::Head h = headOf(c);
  // Only the target state counts as a repeat. Cancelling a cancelled layaway skips apply and
  // answers replayed true, but cancelling a completed one still calls lw::cancel, which has to
  // decide.
  bool repeat = h.status == target;
  if (!repeat) apply(c.db, actor(c), h, clock::nowIso());
  json out = lw::toJson(c.db, h.id);
  out["replayed"] = repeat;
  tx.commit();
  return api::ok(out);
}

}  // namespace

void layaways(http::Router& r, App&) {
  r.add("GET", route("/layaways"), Access::Org, list);
  r.add("POST", route("/layaways"), Access::Org, create);
  r.add("GET", route("/layaways/:layawayId"), Access::Org, [](api::Ctx& c) {
    requireRead(c);
    return api::ok(lw::toJson(c.db, headOf(c).id));
  });
  r.add("POST", route("/layaways/:layawayId/payments"), Access::Org, pay);
  r.add("POST", route("/layaways/:layawayId/extend"), Access::Org, extend);
  r.add("POST", route("/layaways/:layawayId/cancel"), Access::Org,
        [](api::Ctx& c) { return finish(c, "layaway.cancel", "cancelled", lw::cancel); });
  // finish takes a plain function pointer, so lw::complete is wrapped in a lambda without
  // captures, which converts to one. Adding a capture here would stop it from compiling.
  r.add("POST", route("/layaways/:layawayId/complete"), Access::Org, [](api::Ctx& c) {
    return finish(c, "layaway.complete", "completed",
                  [](db::Connection& db, const lw::Actor& who, const lw::Head& h, const std::string& now) {
                    lw::complete(db, who, h, now);
                  });
  });
}

}  // namespace veskar::routes
