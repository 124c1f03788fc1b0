// Appointments: the agenda, availability, booking (a start is booked once, also when two
// requests race for it), status changes, rescheduling and deposits (cash ones go through the
// register's open session).
#include <algorithm>
#include <set>

#include "app/app.h"
#include "domain/booking.h"
#include "domain/cash_drawer.h"
#include "domain/catalog.h"
#include "http/idempotency.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
namespace bk = domain::booking;

namespace {

// Handles the agenda's requests on top of the domain::booking functions, which work out plans,
// free starts and the JSON of an appointment. The writes check the body first and then open a
// transaction that covers the reads they decide on, the change itself and the reply. Booking,
// rescheduling and deposits also look for an earlier outcome of the same operationId right after
// opening it, and remember the new outcome just before the commit. Status changes compare the
// current status instead. Booking, rescheduling and real status changes leave a row in
// appointment_events.
void requireRead(const api::Ctx& c) {
  for (const char* p : {"appointments.view", "appointments.manage", "appointments.cancel"})
    if (c.can(p)) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar la agenda.");
}

// Never returns, because api::fail throws the refusal; callers rely on this when they dereference
// an optional on the line after the check.
void refuse(const std::string& message) { api::fail(400, "validation_error", message); }

[[noreturn]] void slotTaken() {
  api::fail(409, "slot_unavailable", "El horario ya no está disponible. Elige otro horario.");
}

// Answers 1 to 20 distinct ids in the order the client sent them. A repeated service is refused
// rather than merged.
std::vector<std::string> serviceIdsOf(const api::Fields& f, const char* key) {
  const json& list = f.array(key, 1, 20);
  std::vector<std::string> ids;
  for (const auto& v : list) {
    // The type test comes first because get<std::string>() throws on a JSON value that is not a
    // string.
    if (!v.is_string() || !crypto::isUuid(v.get<std::string>())) api::invalid(key, "se esperaba un id");
    if (std::find(ids.begin(), ids.end(), v.get<std::string>()) != ids.end()) refuse("No repitas servicios.");
    ids.push_back(v.get<std::string>());
  }
  return ids;
}

// Reads an ISO date and time of at most 40 characters as milliseconds, the unit of starts_ms and
// the other *_ms columns.
std::int64_t instantOf(const api::Fields& f, const char* key) {
  auto ms = clock::parseIso(f.str(key, 1, 40));
  if (!ms) refuse("La fecha y hora no es válida.");
  return *ms;
}

// The start must be one of the free starts of its local day: inside the working hours and
// clear of every other live appointment. Callers hold the write lock, so a racing booking
// either committed before (and is seen) or waits until this one commits.
void requireFree(api::Ctx& c, const std::string& branchId, const std::string& providerId, const bk::Plan& plan,
                 std::int64_t start, const std::string& zone,
                 const std::optional<std::string>& exclude = std::nullopt) {
  // The local day can differ from the UTC one: at an offset of -6 hours, 02:00Z on the 2nd is
  // 20:00 on the 1st, so the free starts of the 1st are the ones to search.
  local_time::Day day = local_time::dayIn(zone, start);
  auto starts =
      bk::freeStarts(c.db, c.orgId(), branchId, providerId, plan, day, local_time::dayOffset(zone, day), exclude);
  // Needs the starts in ascending order. The match is exact to the millisecond, so a time between
  // two offered starts is refused as taken even if nobody holds it.
  if (!std::binary_search(starts.begin(), starts.end(), start)) slotTaken();
}

// Replaces the appointment's service rows with the plan's items, numbering positions from 0. Name,
// duration and price are copied into each row, and reschedule later reads the variants back in
// position order.
void writeServices(api::Ctx& c, const std::string& appointmentId, const bk::Plan& plan) {
  c.db.run("DELETE FROM appointment_services WHERE appointment_id = ?", appointmentId);
  int position = 0;
  for (const auto& s : plan.items)
    c.db.run("INSERT INTO appointment_services VALUES(?,?,?,?,?,?,?)", crypto::uuid4(), appointmentId, position++,
             s.variantId, s.name, s.duration, s.price);
}

// Adds a history row in the caller's transaction, so the history and the change commit together.
// `from` is empty for a new appointment; a reschedule passes the same status twice.
void event(api::Ctx& c, const std::string& id, const std::optional<std::string>& from, const std::string& to,
           const std::optional<std::string>& reason) {
  c.db.run(
      "INSERT INTO appointment_events(appointment_id, from_status, to_status, reason, user_id, created_at) "
      "VALUES(?,?,?,?,?,?)",
      id, from, to, reason, c.me().id, clock::nowIso());
}

// Loads the appointment named in the path and checks that the member may work in its branch. It
// reads the `appointmentId` parameter, so it only suits routes whose pattern has that segment.
bk::Head headOf(api::Ctx& c) {
  bk::Head h = bk::load(c.db, c.orgId(), c.param("appointmentId"));
  c.requireBranch(h.branchId);
  return h;
}

api::Reply list(api::Ctx& c) {
  requireRead(c);
  auto fromText = c.query("from"), toText = c.query("to");
  auto from = fromText ? clock::parseIso(*fromText) : std::nullopt;
  auto to = toText ? clock::parseIso(*toText) : std::nullopt;
  // A missing bound and an unreadable one get the same refusal, and so does an empty range. The
  // range is half open: an appointment starting exactly at `to` belongs to the next range, so
  // adjacent ranges never list it twice.
  if (!from || !to || *from >= *to) refuse("El rango de agenda no es válido.");
  std::string sql = "SELECT id FROM appointments WHERE org_id = ?1 AND starts_ms >= ?2 AND starts_ms < ?3";
  // Parameters are numbered because the filters are optional: leaving out one clause does not
  // shift the numbers of the others, and each bind below repeats the condition that added its
  // clause.
  auto branchId = api::branchFilter(c, sql, "branch_id", 4, 5);
  auto providerId = c.query("providerId");
  if (providerId) sql += " AND provider_id = ?6";
  auto status = c.query("status");
  if (status && !status->empty()) sql += " AND status = ?7";
  // seq settles the order of appointments with the same start. At most 1000 rows are read, and the
  // answer carries no cursor.
  sql += " ORDER BY starts_ms, seq LIMIT 1000";
  auto st = c.db.prepare(sql);
  st.bind(1, c.orgId()).bind(2, *from).bind(3, *to).bind(5, c.member->membershipId);
  if (branchId) st.bind(4, *branchId);
  if (providerId) st.bind(6, *providerId);
  if (status && !status->empty()) st.bind(7, *status);
  // The ids are gathered first, and the JSON of each appointment is then built by its own call.
  std::vector<std::string> ids;
  while (st.step()) ids.push_back(st.text(0));
  json rows = json::array();
  for (const auto& id : ids) rows.push_back(bk::appointmentJson(c.db, id));
  return api::ok({{"data", rows}});
}

// Answers the free starts for a provider, a day and a set of services. It takes no write lock and
// reserves nothing, so a start listed here may be gone by the time it is booked; create checks it
// again under the lock.
api::Reply availability(api::Ctx& c) {
  requireRead(c);
  auto branchId = c.query("branchId"), providerId = c.query("providerId"), date = c.query("date");
  auto joined = c.query("serviceVariantIds");
  if (!branchId || !crypto::isUuid(*branchId)) refuse("El parámetro branchId no es válido.");
  if (!providerId || !crypto::isUuid(*providerId)) refuse("El parámetro providerId no es válido.");
  auto day = date ? local_time::parseDay(*date) : std::nullopt;
  if (!day) refuse("La fecha debe tener el formato AAAA-MM-DD.");
  std::vector<std::string> ids;
  std::string rest = joined.value_or("");
  // Splits the comma-separated ids. With "A,B", A is read at 0, the start moves past the comma,
  // and B is the last piece because no comma follows. The `<=` also lets a trailing comma produce
  // an empty piece, which is refused as an invalid id instead of being ignored.
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t comma = rest.find(',', start);
    std::string id = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!crypto::isUuid(id)) refuse("Los servicios no son válidos.");
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) refuse("No repitas servicios.");
    ids.push_back(id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (ids.empty() || ids.size() > 20) refuse("Elige de 1 a 20 servicios.");
  c.requireBranch(*branchId);
  bk::requireProviderAt(c.db, c.orgId(), *providerId, *branchId);
  // The plan needs a price list, so the organization's default one is used; only the duration
  // reaches the answer, not the total.
  bk::Plan plan = bk::plan(c.db, c.orgId(), *providerId, ids, domain::defaultPriceList(c.db, c.orgId()).id);
  std::string zone = bk::zoneOf(c.db, c.orgId());
  int offset = local_time::dayOffset(zone, *day);
  json slots = json::array();
  // The same offset serves to compute the starts and to show them as local clock times, so both
  // agree for the requested day.
  for (auto start : bk::freeStarts(c.db, c.orgId(), *branchId, *providerId, plan, *day, offset))
    slots.push_back({{"startsAt", clock::isoFromMillis(start)}, {"localTime", local_time::localClock(start, offset)}});
  return api::ok({{"date", *date}, {"timezone", zone}, {"durationMinutes", plan.minutes}, {"slots", slots}});
}

// The lookup is limited to the organization, so a customer of another one gets the same 404 as an
// id that does not exist. The name is stored in the appointment itself.
std::string customerNameOf(api::Ctx& c, const std::string& customerId) {
  auto st = c.db.prepare("SELECT name FROM customers WHERE id = ? AND org_id = ?");
  st.bindAll(customerId, c.orgId());
  if (!st.step()) api::notFound("No encontramos al cliente.");
  return st.text(0);
}

api::Reply create(api::Ctx& c) {
  c.require("appointments.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "branchId", "customerId", "walkInName", "walkInPhone", "providerId", "startsAt",
            "priceListId", "serviceVariantIds", "notes", "internalNotes", "source"});
  // Everything up to the transaction depends on the body alone, so a malformed request is refused
  // without taking the write lock.
  std::string operationId = f.uuid("operationId");
  std::string branchId = f.uuid("branchId");
  auto customerId = f.optUuid("customerId");
  auto walkInName = f.optText("walkInName", 200);
  auto walkInPhone = f.optText("walkInPhone", 40);
  // Blank text counts as absent, so a name made only of spaces does not replace the customer.
  if (!customerId && !walkInName) refuse("Selecciona un cliente o captura un nombre.");
  std::string providerId = f.uuid("providerId");
  std::int64_t start = instantOf(f, "startsAt");
  std::string priceListId = f.uuid("priceListId");
  std::vector<std::string> serviceIds = serviceIdsOf(f, "serviceVariantIds");
  auto notes = f.optText("notes", 2000);
  auto internalNotes = f.optText("internalNotes", 2000);
  std::string source = f.has("source") ? f.oneOf("source", {"staff", "walk_in"}) : std::string("staff");

  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "create_appointment", body);
  // Must come before the slot check: a client repeating a successful booking would otherwise find
  // its own appointment in the way and get a 409. Nothing has been written at this point, so
  // leaving without a commit loses nothing.
  if (auto previous = idem.replay()) return *previous;
  c.requireBranch(branchId);
  bk::requireProviderAt(c.db, c.orgId(), providerId, branchId);
  if (!domain::priceList(c.db, c.orgId(), priceListId)) api::notFound("No encontramos la lista de precios.");
  // A registered customer wins over a walk-in name sent with it, and the walk-in phone is then
  // stored as null.
  std::string customerName = customerId ? customerNameOf(c, *customerId) : *walkInName;
  bk::Plan plan = bk::plan(c.db, c.orgId(), providerId, serviceIds, priceListId);
  std::string zone = bk::zoneOf(c.db, c.orgId());
  // The check and the insert share one write transaction; moving this check before the transaction
  // would let two requests see the same start as free.
  requireFree(c, branchId, providerId, plan, start, zone);

  std::string id = crypto::uuid4(), now = clock::nowIso();
  constexpr std::int64_t kMinute = 60000;
  // starts_ms and ends_ms bound the service itself, while held_from_ms and held_to_ms add the
  // plan's margins. For 60 minutes with 10 before and 15 after, the appointment ends at start +
  // 3,600,000 and holds from start - 600,000 to start + 4,500,000.
  c.db.run(
      "INSERT INTO appointments(id, org_id, branch_id, provider_id, customer_id, customer_name, walk_in_phone, "
      "starts_ms, ends_ms, held_from_ms, held_to_ms, timezone, status, price_list_id, total, notes, "
      "internal_notes, source, sale_id, created_at, updated_at) "
      "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,'confirmed',?,?,?,?,?,NULL,?,?)",
      id, c.orgId(), branchId, providerId, customerId, customerName, customerId ? std::nullopt : walkInPhone, start,
      start + plan.minutes * kMinute, start - plan.before * kMinute, start + (plan.minutes + plan.after) * kMinute,
      zone, priceListId, plan.total, notes, internalNotes, source, now, now);
  writeServices(c, id, plan);
  event(c, id, std::nullopt, "confirmed", std::nullopt);
  api::Reply reply = api::created(bk::appointmentJson(c.db, id));
  // The outcome is stored in the same transaction as the booking, so either both are kept or
  // neither is.
  idem.remember(reply);
  tx.commit();
  return reply;
}

// Moves an appointment to another time, provider or branch without changing its status. The new
// place passes the same provider and free-start checks as a new booking.
api::Reply reschedule(api::Ctx& c) {
  c.require("appointments.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "branchId", "providerId", "startsAt", "reason"});
  std::string operationId = f.uuid("operationId");
  std::string branchId = f.uuid("branchId");
  std::string providerId = f.uuid("providerId");
  std::int64_t start = instantOf(f, "startsAt");
  auto reason = f.optText("reason", 500);

  db::Transaction tx(c.db, true);
  // The kind includes the appointment, so the same operationId sent for a different appointment is
  // not taken for a repeat.
  api::Idempotency idem(c.db, c.orgId(), operationId, "reschedule_appointment:" + c.param("appointmentId"), body);
  if (auto previous = idem.replay()) return *previous;
  bk::Head h = headOf(c);
  if (h.status != "pending" && h.status != "confirmed")
    api::fail(409, "appointment_locked", "Sólo se reprograman citas pendientes o confirmadas.");
  // headOf has checked the branch the appointment is in now; this checks the one it moves to, and
  // the member needs both.
  c.requireBranch(branchId);
  bk::requireProviderAt(c.db, c.orgId(), providerId, branchId);
  std::vector<std::string> serviceIds;
  // The body carries no services: the booked ones are read back in their order to work out the
  // time they take with the chosen provider.
  auto sv = c.db.prepare("SELECT variant_id FROM appointment_services WHERE appointment_id = ? ORDER BY position");
  sv.bindAll(h.id);
  while (sv.step()) serviceIds.push_back(sv.text(0));
  auto priceList = c.db.prepare("SELECT price_list_id, timezone FROM appointments WHERE id = ?");
  priceList.bindAll(h.id);
  priceList.step();
  // The services keep the prices they were booked at; only the time and the provider move.
  bk::Plan plan = bk::plan(c.db, c.orgId(), providerId, serviceIds, priceList.text(0));
  // Uses the time zone stored with the appointment, not the organization's current one. The
  // appointment itself is excluded; otherwise moving an hour-long one from 10:00 to 10:15 would
  // clash with its own old time.
  requireFree(c, branchId, providerId, plan, start, priceList.text(1), h.id);
  constexpr std::int64_t kMinute = 60000;
  // Neither the total nor the service rows are touched here, which is what keeps the booked
  // prices; the new plan only supplies the times.
  c.db.run(
      "UPDATE appointments SET branch_id = ?, provider_id = ?, starts_ms = ?, ends_ms = ?, held_from_ms = ?, "
      "held_to_ms = ?, updated_at = ? WHERE id = ?",
      branchId, providerId, start, start + plan.minutes * kMinute, start - plan.before * kMinute,
      start + (plan.minutes + plan.after) * kMinute, clock::nowIso(), h.id);
  event(c, h.id, h.status, h.status, reason ? reason : std::optional<std::string>("Reprogramada"));
  api::Reply reply = api::ok(bk::appointmentJson(c.db, h.id));
  idem.remember(reply);
  tx.commit();
  return reply;
}

// A status change carries no operation id: asking again for the status the appointment
// already has answers it as a repeat, so a retried request is harmless.
api::Reply changeStatus(api::Ctx& c) {
  json body = c.body();
  api::Fields f(body);
  f.strict({"status", "reason"});
  std::string to =
      f.oneOf("status", {"pending", "confirmed", "checked_in", "in_progress", "completed", "cancelled", "no_show"});
  auto reason = f.optText("reason", 500);
  // The permission depends on the target status, so it can only be checked once the body is read:
  // cancelling or marking a no-show needs its own permission, and the other statuses need the
  // general one.
  c.require(to == "cancelled" || to == "no_show" ? "appointments.cancel" : "appointments.manage");
  db::Transaction tx(c.db, true);
  bk::Head h = headOf(c);
  // A repeat writes no event and leaves updated_at alone, and a reason sent with it is not stored.
  // It is tested before the transition rule, so asking for the current status is never refused as
  // an invalid transition.
  bool repeat = h.status == to;
  if (!repeat) {
    if (!bk::transitionAllowed(h.status, to))
      api::fail(409, "invalid_transition", "La cita no puede pasar de ese estado al que pediste.");
    c.db.run("UPDATE appointments SET status = ?, updated_at = ? WHERE id = ?", to, clock::nowIso(), h.id);
    event(c, h.id, h.status, to, reason);
  }
  json out = bk::appointmentJson(c.db, h.id);
  out["replayed"] = repeat;
  tx.commit();
  return api::ok(out);
}

// Records a deposit against the appointment's balance. Cash must name a register session and other
// methods must not, so a cash deposit always has a matching movement in the drawer.
api::Reply collect(api::Ctx& c) {
  c.require("appointment_payments.collect");
  json body = c.body();
  api::Fields f(body);
  f.strict({"operationId", "amount", "paymentMethod", "reference", "cashSessionId"});
  std::string operationId = f.uuid("operationId");
  auto amount = f.optDecimal("amount");
  // Read as optional so that a missing amount gets the same message as zero or a negative one.
  if (!amount || *amount <= 0) refuse("El importe debe ser positivo.");
  std::string method = f.oneOf("paymentMethod", {"cash", "card", "bank_transfer", "other"});
  auto reference = f.optText("reference", 200);
  auto sessionId = f.optUuid("cashSessionId");
  if (method == "cash" && !sessionId) refuse("El anticipo en efectivo requiere sesión de caja.");
  if (method != "cash" && sessionId) refuse("Sólo efectivo se vincula a caja.");

  db::Transaction tx(c.db, true);
  api::Idempotency idem(c.db, c.orgId(), operationId, "appointment_payment:" + c.param("appointmentId"), body);
  if (auto previous = idem.replay()) return *previous;
  bk::Head h = headOf(c);
  if (h.saleId || h.status == "cancelled" || h.status == "no_show")
    api::fail(409, "appointment_closed", "La cita ya no admite anticipos.");
  // The balance is read inside the write transaction, so two deposits sent at once cannot both use
  // the same remainder. Paying it exactly is allowed: with 100 pending, 100 passes and 100.01 does
  // not.
  if (*amount > h.balance()) api::fail(422, "amount_exceeds_balance", "El anticipo excede el saldo de la cita.");
  if (sessionId) {
    auto st = c.db.prepare("SELECT register_id FROM cash_sessions WHERE id = ? AND org_id = ?");
    st.bindAll(*sessionId, c.orgId());
    // The session's register leads to the session open there now, and the ids must match. If
    // session A was closed and B opened on the same register, a request naming A finds B and is
    // refused, so money never lands in a session the client did not name. A register without an
    // open session in the appointment's branch is refused too.
    auto session = st.step() ? domain::openSessionOf(c.db, c.orgId(), h.branchId, st.text(0)) : std::nullopt;
    if (!session || session->id != *sessionId)
      api::fail(409, "cash_session_closed", "La sesión de caja no está abierta en la sucursal de la cita.");
    // The drawer movement and the payment row below belong to one transaction, so a failure in
    // either leaves neither.
    domain::recordCustomerCash(c.db, c.orgId(), *session,
                               {"in", *amount, std::string("Anticipo de cita"), "appointment", h.id, std::nullopt,
                                c.me().id, c.me().displayName, operationId, clock::nowIso()});
  }
  c.db.run(
      "INSERT INTO appointment_payments(id, appointment_id, org_id, method, amount, reference, cash_session_id, "
      "user_id, created_at) VALUES(?,?,?,?,?,?,?,?,?)",
      crypto::uuid4(), h.id, c.orgId(), method, *amount, reference, sessionId, c.me().id, clock::nowIso());
  api::Reply reply = api::ok(bk::appointmentJson(c.db, h.id));
  idem.remember(reply);
  tx.commit();
  return reply;
}

}  // namespace

void appointments(http::Router& r, App&) {
  r.add("GET", route("/appointments"), Access::Org, list);
  r.add("POST", route("/appointments"), Access::Org, create);
  // This path also fits the `:appointmentId` pattern below and is registered ahead of it.
  r.add("GET", route("/appointments/availability"), Access::Org, availability);
  r.add("GET", route("/appointments/:appointmentId"), Access::Org, [](api::Ctx& c) {
    requireRead(c);
    // headOf runs first for its branch check, so the appointment is not shown to a member who
    // cannot work in its branch.
    return api::ok(bk::appointmentJson(c.db, headOf(c).id));
  });
  r.add("POST", route("/appointments/:appointmentId/reschedule"), Access::Org, reschedule);
  r.add("POST", route("/appointments/:appointmentId/status"), Access::Org, changeStatus);
  r.add("POST", route("/appointments/:appointmentId/payments"), Access::Org, collect);
}

}  // namespace veskar::routes
