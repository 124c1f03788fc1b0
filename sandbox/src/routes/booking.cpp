// The booking set-up: which catalog services may be booked and for how long, the
// providers with their services, working hours and time blocks, and the booking rules.
#include "domain/booking.h"

#include <set>

#include "app/app.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
namespace bk = domain::booking;

namespace {

// Any one of the four permissions is enough, so a role that only sees appointments can still load
// services, providers and settings. The writing handlers below ask for providers.manage instead.
void requireRead(const api::Ctx& c) {
  for (const char* p : {"appointments.view", "appointments.manage", "providers.view", "providers.manage"})
    if (c.can(p)) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para consultar la agenda.");
}

// Callers count on this not returning: saveHours and createBlock dereference their parsed
// optionals right after the check that calls it, so it has to leave by exception.
void refuse(const std::string& message) { api::fail(400, "validation_error", message); }

// Accepts exactly seven characters, a # and six hex digits in either case: "#1a2B3c" passes, the
// short form "#fff" fails on its length. The cast to unsigned char is needed because std::isxdigit
// is undefined for negative char values.
bool isColor(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The validated body shared by create and update. It describes the whole provider, not a patch: an
// update that omits status stores "active", and an omitted phone, email, color or linked user is
// written as absent.
struct ProviderIn {
  std::string displayName, status = "active";
  std::optional<std::string> linkedUserId, phone, email, color;
  std::vector<std::string> branchIds;
  // Service variant id with an optional duration in minutes; the second part stays empty when the
  // request gives no custom duration for that service.
  std::vector<std::pair<std::string, std::optional<std::int64_t>>> services;
};

// Does all checks on the body before the caller opens its transaction, stopping at the first
// problem. It reads the database to look up services but writes nothing, so a rejected request
// leaves no trace.
ProviderIn providerOf(const api::Ctx& c, const json& body) {
  api::Fields f(body);
  f.strict({"displayName", "linkedUserId", "phone", "email", "status", "color", "branchIds", "services"});
  ProviderIn in;
  in.displayName = f.str("displayName", 1, 160);
  in.linkedUserId = f.optUuid("linkedUserId");
  in.phone = f.optText("phone", 40);
  in.email = f.optText("email", 254);
  if (f.has("status")) in.status = f.oneOf("status", {"active", "inactive"});
  in.color = f.optText("color", 7);
  if (in.color && !isColor(*in.color)) refuse("El color debe ser # y seis dígitos hexadecimales.");
  // At least one branch is required, as is at least one service below, so a provider cannot be
  // saved without a place to work or something to offer.
  const json& branches = f.array("branchIds", 1, 100);
  std::set<std::string> seen;
  for (const auto& b : branches) {
    if (!b.is_string() || !crypto::isUuid(b.get<std::string>())) api::invalid("branchIds", "se esperaba un id");
    if (!seen.insert(b.get<std::string>()).second) refuse("No repitas sucursales.");
    // The caller needs access to every branch listed, not just one of them; a single branch out of
    // reach stops the whole request.
    c.requireBranch(b.get<std::string>());
    in.branchIds.push_back(b.get<std::string>());
  }
  const json& services = f.array("services", 1, 100);
  // The set is reused for service ids, so the branch ids must go first or they would take part in
  // the duplicate check.
  seen.clear();
  for (std::size_t i = 0; i < services.size(); ++i) {
    // The index goes into the field label, so an error in the third entry is reported under
    // "services[2]".
    api::Fields s(services[i], "services[" + std::to_string(i) + "]");
    s.strict({"serviceVariantId", "customDurationMinutes"});
    std::string id = s.uuid("serviceVariantId");
    if (!seen.insert(id).second) refuse("No repitas servicios.");
    // The lookup is bound to the caller's organization, which keeps a provider from being linked
    // to a service variant of another one.
    if (!bk::service(c.db, c.orgId(), id)) api::notFound("No encontramos el servicio.");
    in.services.emplace_back(id, s.optInteger("customDurationMinutes", 5, 1440));
  }
  return in;
}

// Replaces both link lists completely: a branch or service missing from the request is unlinked.
// Call it inside an open transaction and after the provider row is written; otherwise a failing
// insert could leave the provider with its old links deleted and only some of the new ones stored.
// For a new provider the deletes simply match nothing.
void writeProvider(api::Ctx& c, const std::string& id, const ProviderIn& in) {
  c.db.run("DELETE FROM provider_branches WHERE provider_id = ?", id);
  c.db.run("DELETE FROM provider_services WHERE provider_id = ?", id);
  for (const auto& b : in.branchIds) c.db.run("INSERT INTO provider_branches VALUES(?,?)", id, b);
  for (const auto& [variant, duration] : in.services)
    c.db.run("INSERT INTO provider_services VALUES(?,?,?)", id, variant, duration);
}

// Turns the path parameter into an id that belongs to the caller's organization, or ends with a
// 404. The statements that follow it in the handlers filter by provider id alone, so this must run
// before them.
std::string providerIdOf(const api::Ctx& c) {
  auto st = c.db.prepare("SELECT id FROM providers WHERE id = ? AND org_id = ?");
  st.bindAll(c.param("providerId"), c.orgId());
  if (!st.step()) api::notFound("No encontramos al profesional.");
  return st.text(0);
}

api::Reply listProviders(api::Ctx& c) {
  requireRead(c);
  auto st = c.db.prepare("SELECT id FROM providers WHERE org_id = ? ORDER BY seq");
  st.bindAll(c.orgId());
  json rows = json::array();
  while (st.step()) rows.push_back(bk::providerJson(c.db, st.text(0)));
  return api::ok({{"data", rows}});
}

api::Reply createProvider(api::Ctx& c) {
  c.require("providers.manage");
  ProviderIn in = providerOf(c, c.body());
  db::Transaction tx(c.db, true);
  // One timestamp serves both created_at and updated_at, so a provider that was never edited has
  // equal values.
  std::string id = crypto::uuid4(), now = clock::nowIso();
  c.db.run(
      "INSERT INTO providers(id, org_id, display_name, linked_user_id, phone, email, status, color, created_at, "
      "updated_at) VALUES(?,?,?,?,?,?,?,?,?,?)",
      id, c.orgId(), in.displayName, in.linkedUserId, in.phone, in.email, in.status, in.color, now, now);
  writeProvider(c, id, in);
  // Read back inside the transaction, after the links are written, so the reply shows the stored
  // rows and a failure here happens before the commit.
  json out = bk::providerJson(c.db, id);
  tx.commit();
  return api::created(out);
}

api::Reply updateProvider(api::Ctx& c) {
  c.require("providers.manage");
  ProviderIn in = providerOf(c, c.body());
  db::Transaction tx(c.db, true);
  // The ownership check runs in the same transaction as the UPDATE, whose WHERE names only the id.
  std::string id = providerIdOf(c);
  c.db.run(
      "UPDATE providers SET display_name = ?, linked_user_id = ?, phone = ?, email = ?, status = ?, color = ?, "
      "updated_at = ? WHERE id = ?",
      in.displayName, in.linkedUserId, in.phone, in.email, in.status, in.color, clock::nowIso(), id);
  writeProvider(c, id, in);
  json out = bk::providerJson(c.db, id);
  tx.commit();
  return api::ok(out);
}

// The week of one branch is replaced whole: what is sent is the provider's schedule there.
api::Reply saveHours(api::Ctx& c) {
  c.require("providers.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"branchId", "intervals"});
  std::string branchId = f.uuid("branchId");
  c.requireBranch(branchId);
  // An empty list is valid and clears the provider's week in this branch, since the old rows are
  // deleted and none are inserted.
  const json& intervals = f.array("intervals", 0, 50);
  struct Interval {
    std::int64_t weekday;
    int from, to;
  };
  std::vector<Interval> list;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    api::Fields it(intervals[i], "intervals[" + std::to_string(i) + "]");
    it.strict({"weekday", "startsAtLocal", "endsAtLocal"});
    std::int64_t weekday = it.integer("weekday", 0, 6);
    auto from = local_time::parseClock(it.str("startsAtLocal", 1, 10));
    auto to = local_time::parseClock(it.str("endsAtLocal", 1, 10));
    if (!from || !to) refuse("Usa hora HH:mm.");
    // Start and end belong to the same weekday, so an interval cannot run past midnight: 22:00 to
    // 02:00 is refused. Equal times are refused too, as the interval would be empty.
    if (*from >= *to) refuse("El inicio debe ser anterior al fin.");
    list.push_back({weekday, *from, *to});
  }
  db::Transaction tx(c.db, true);
  std::string id = providerIdOf(c);
  // Limited to this branch, so hours the provider has in other branches survive. The delete comes
  // after all intervals were validated, and shares the transaction with the inserts.
  c.db.run("DELETE FROM provider_hours WHERE provider_id = ? AND branch_id = ?", id, branchId);
  for (const auto& i : list)
    c.db.run("INSERT INTO provider_hours VALUES(?,?,?,?,?)", id, branchId, i.weekday, i.from, i.to);
  // A schedule for a branch puts the provider there.
  c.db.run("INSERT OR IGNORE INTO provider_branches VALUES(?,?)", id, branchId);
  json out = bk::providerJson(c.db, id);
  tx.commit();
  return api::ok(out);
}

api::Reply createBlock(api::Ctx& c) {
  c.require("providers.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"branchId", "startsAt", "endsAt", "type", "reason"});
  std::string branchId = f.uuid("branchId");
  c.requireBranch(branchId);
  // Blocks are points in time, not weekday clock times like working hours, so one block can span
  // several days, as a vacation does.
  auto from = clock::parseIso(f.str("startsAt", 1, 40));
  auto to = clock::parseIso(f.str("endsAt", 1, 40));
  if (!from || !to) refuse("La fecha no es válida.");
  if (*from >= *to) refuse("El inicio debe ser anterior al fin.");
  std::string type = f.oneOf("type", {"break", "meal", "vacation", "medical_leave", "manual", "internal_event"});
  auto reason = f.optText("reason", 500);
  db::Transaction tx(c.db, true);
  std::string provider = providerIdOf(c), id = crypto::uuid4();
  c.db.run("INSERT INTO provider_blocks VALUES(?,?,?,?,?,?,?,?)", id, provider, branchId, *from, *to, type, reason,
           clock::nowIso());
  tx.commit();
  // The times are formatted from the parsed milliseconds, not echoed from the request, so they may
  // be written differently from what the client sent while naming the same instant.
  return api::created({{"id", id},
                       {"providerId", provider},
                       {"branchId", branchId},
                       {"startsAt", clock::isoFromMillis(*from)},
                       {"endsAt", clock::isoFromMillis(*to)},
                       {"type", type},
                       {"reason", api::toJsonOrNull(reason)}});
}

api::Reply listServices(api::Ctx& c) {
  requireRead(c);
  json rows = json::array();
  for (const auto& s : bk::services(c.db, c.orgId())) rows.push_back(bk::serviceJson(s));
  return api::ok(rows);
}

// Stores the booking options of one catalog service as a full replacement. Omitted optional fields
// fall back to defaults instead of keeping the earlier value: buffers become 0, the status
// "active" and the deposit empty.
api::Reply saveService(api::Ctx& c) {
  c.require("providers.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"bookingEnabled", "durationMinutes", "bufferBeforeMinutes", "bufferAfterMinutes", "defaultDepositAmount",
            "status"});
  bool enabled = f.boolean("bookingEnabled");
  std::int64_t duration = f.integer("durationMinutes", 5, 1440);
  std::int64_t before = f.optInteger("bufferBeforeMinutes", 0, 240).value_or(0);
  std::int64_t after = f.optInteger("bufferAfterMinutes", 0, 240).value_or(0);
  auto deposit = f.optDecimal("defaultDepositAmount");
  std::string status = f.has("status") ? f.oneOf("status", {"active", "inactive"}) : std::string("active");
  db::Transaction tx(c.db, true);
  std::string id = c.param("serviceVariantId");
  // The service must exist in the organization's catalog before a booking row is written for it.
  // The same lookup is dereferenced directly further down, which relies on this check in the same
  // transaction.
  if (!bk::service(c.db, c.orgId(), id)) api::notFound("No encontramos el servicio.");
  c.db.run("INSERT OR REPLACE INTO booking_services VALUES(?,?,?,?,?,?,?,?,?)", id, c.orgId(), enabled, duration,
           before, after, deposit, status, clock::nowIso());
  json out = bk::serviceJson(*bk::service(c.db, c.orgId(), id));
  tx.commit();
  return api::ok(out);
}

// Gives reading and saving the same reply shape. A null branchId means the request named no
// branch.
json settingsJson(const std::optional<std::string>& branchId, const bk::Settings& s) {
  return {{"branchId", api::toJsonOrNull(branchId)},  {"slotIntervalMinutes", s.slotInterval},
          {"appointmentLeadTimeMinutes", s.leadTime}, {"maxAdvanceDays", s.maxAdvanceDays},
          {"allowWalkIns", s.allowWalkIns},           {"cancellationPolicy", api::toJsonOrNull(s.cancellationPolicy)}};
}

api::Reply getSettings(api::Ctx& c) {
  requireRead(c);
  auto branchId = c.query("branchId");
  // Branch access is only checked when a branch is named; without one, the settings are looked up
  // for the organization.
  if (branchId) c.requireBranch(*branchId);
  return api::ok(settingsJson(branchId, bk::settings(c.db, c.orgId(), branchId)));
}

api::Reply saveSettings(api::Ctx& c) {
  c.require("providers.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"branchId", "slotIntervalMinutes", "appointmentLeadTimeMinutes", "maxAdvanceDays", "allowWalkIns",
            "cancellationPolicy"});
  auto branchId = f.optUuid("branchId");
  if (branchId) c.requireBranch(*branchId);
  bk::Settings s;
  // The ranges keep the casts to int lossless. The lead time may reach 525600 minutes, which is
  // 365 days of 1440 minutes, and can be 0; the booking horizon must be at least one day.
  s.slotInterval = static_cast<int>(f.integer("slotIntervalMinutes", 5, 120));
  s.leadTime = static_cast<int>(f.integer("appointmentLeadTimeMinutes", 0, 525600));
  s.maxAdvanceDays = static_cast<int>(f.integer("maxAdvanceDays", 1, 1095));
  s.allowWalkIns = f.boolean("allowWalkIns");
  s.cancellationPolicy = f.optText("cancellationPolicy", 2000);
  // A single statement is atomic by itself in SQLite, so no explicit transaction is opened. The
  // whole row is replaced, and the reply is built from the values just bound.
  c.db.run("INSERT OR REPLACE INTO booking_settings VALUES(?,?,?,?,?,?,?,?)", c.orgId(), branchId.value_or(""),
           s.slotInterval, s.leadTime, s.maxAdvanceDays, s.allowWalkIns, s.cancellationPolicy, clock::nowIso());
  return api::ok(settingsJson(branchId, s));
}

}  // namespace

// Access::Org is the same for all these routes; the finer permission checks sit inside the
// handlers, so a new handler has to make its own.
void booking(http::Router& r, App&) {
  r.add("GET", route("/booking/services"), Access::Org, listServices);
  r.add("PUT", route("/booking/services/:serviceVariantId"), Access::Org, saveService);
  r.add("GET", route("/booking/settings"), Access::Org, getSettings);
  r.add("PUT", route("/booking/settings"), Access::Org, saveSettings);
  r.add("GET", route("/providers"), Access::Org, listProviders);
  r.add("POST", route("/providers"), Access::Org, createProvider);
  r.add("PUT", route("/providers/:providerId"), Access::Org, updateProvider);
  r.add("PUT", route("/providers/:providerId/working-hours"), Access::Org, saveHours);
  r.add("POST", route("/providers/:providerId/time-blocks"), Access::Org, createBlock);
}

}  // namespace veskar::routes
