/*
 * Turns catalog services, provider hours and stored appointments into booking answers. A request's
 * services first go through plan, which checks them and adds up minutes, buffers and price;
 * freeStarts then takes that plan and tests candidate starts against the provider's hours, held
 * spans and blocks. Settings supply the slot step and the time limits. The remaining functions
 * load appointments and providers as structs or JSON and decide which status changes are
 * permitted. No state is kept between calls apart from constant tables: data is read through the
 * connection passed in.
 */
#include "domain/booking.h"

#include <algorithm>
#include <map>
#include <set>

#include "http/api.h"
#include "util/clock.h"

namespace veskar::domain::booking {

using nlohmann::json;

namespace {

// Milliseconds in a minute, 64-bit on purpose: 91 days come to 7,862,400,000 ms, which would
// overflow a 32-bit int.
constexpr std::int64_t kMinute = 60000;

// Column order is a contract with serviceOf, which reads by index. The text ends inside the WHERE
// clause so callers can append a condition or an ORDER BY, and the first parameter is the
// organization. A service without a booking_services row still appears, with booking off, 30
// minutes and no buffers. Price is null when there is no active default list or the list has no
// price for the variant.
const char* kServiceSelect =
    "SELECT v.id, p.name, v.title, v.is_default, p.status, COALESCE(b.updated_at, p.updated_at), "
    "COALESCE(b.booking_enabled, 0), COALESCE(b.duration_minutes, 30), COALESCE(b.buffer_before, 0), "
    "COALESCE(b.buffer_after, 0), b.default_deposit, b.status, "
    "(SELECT vp.amount FROM variant_prices vp WHERE vp.variant_id = v.id AND vp.price_list_id = l.id), l.id "
    "FROM variants v JOIN products p ON p.id = v.product_id LEFT JOIN booking_services b ON b.variant_id = v.id "
    "LEFT JOIN price_lists l ON l.org_id = p.org_id AND l.is_default = 1 AND l.status = 'active' "
    "WHERE p.org_id = ? AND p.catalog_kind = 'service' AND v.status = 'active'";

Service serviceOf(db::Stmt& st) {
  Service s;
  s.variantId = st.text(0);
  s.productName = st.text(1);
  // The default variant gets this fixed name whatever its title, and displayName compares against
  // it to leave the suffix out.
  s.variantName = st.flag(3) ? std::string("Default") : st.text(2);
  s.updatedAt = st.text(5);
  s.bookingEnabled = st.flag(6);
  s.duration = static_cast<int>(st.i64(7));
  s.before = static_cast<int>(st.i64(8));
  s.after = static_cast<int>(st.i64(9));
  s.deposit = st.optI64(10);
  // The status in the booking row wins; without one the product's status applies.
  s.status = st.isNull(11) ? st.text(4) : st.text(11);
  s.price = st.optI64(12);
  s.priceListId = st.optText(13);
  return s;
}

// Product "Corte" with variant "Largo" reads "Corte · Largo"; its default variant reads just
// "Corte".
std::string displayName(const Service& s) {
  return s.variantName == "Default" ? s.productName : s.productName + " · " + s.variantName;
}

}  // namespace

std::vector<Service> services(db::Connection& c, const std::string& orgId) {
  auto st = c.prepare(std::string(kServiceSelect) + " ORDER BY p.position, p.name, v.position");
  st.bindAll(orgId);
  std::vector<Service> out;
  while (st.step()) out.push_back(serviceOf(st));
  return out;
}

// Empty also for an inactive variant, a product that is not a service or another organization's
// variant, since the shared query filters them out.
std::optional<Service> service(db::Connection& c, const std::string& orgId, const std::string& variantId) {
  auto st = c.prepare(std::string(kServiceSelect) + " AND v.id = ?");
  st.bindAll(orgId, variantId);
  if (!st.step()) return std::nullopt;
  return serviceOf(st);
}

json serviceJson(const Service& s) {
  return {{"serviceVariantId", s.variantId},
          {"productName", s.productName},
          {"variantName", s.variantName},
          {"bookingEnabled", s.bookingEnabled},
          {"durationMinutes", s.duration},
          {"bufferBeforeMinutes", s.before},
          {"bufferAfterMinutes", s.after},
          {"defaultDepositAmount", api::moneyOrNull(s.deposit)},
          {"status", s.status},
          {"price", api::moneyOrNull(s.price)},
          {"priceListId", api::toJsonOrNull(s.priceListId)},
          {"updatedAt", s.updatedAt}};
}

Settings settings(db::Connection& c, const std::string& orgId, const std::optional<std::string>& branchId) {
  // The comparison in ORDER BY gives 0 for the branch's own row and 1 for the organization's, so
  // the branch's row comes first. That row is used whole: its fields are not completed from the
  // organization's.
  auto st = c.prepare(
      "SELECT slot_interval, lead_time, max_advance_days, allow_walk_ins, cancellation_policy FROM booking_settings "
      "WHERE org_id = ? AND branch_id IN (?, '') ORDER BY branch_id = '' LIMIT 1");
  st.bindAll(orgId, branchId.value_or(""));
  Settings s;
  if (!st.step()) return s;
  s.slotInterval = static_cast<int>(st.i64(0));
  s.leadTime = static_cast<int>(st.i64(1));
  s.maxAdvanceDays = static_cast<int>(st.i64(2));
  s.allowWalkIns = st.flag(3);
  s.cancellationPolicy = st.optText(4);
  return s;
}

// Services run back to back, so durations add up, but the buffers surround the whole visit and the
// largest of each is kept. A 30-minute service with buffers 5 and 10 plus a 45-minute one with 15
// and 5 gives 75 minutes, 15 before and 10 after. The first service that fails a check stops the
// plan.
Plan plan(db::Connection& c, const std::string& orgId, const std::string& providerId,
          const std::vector<std::string>& serviceIds, const std::string& priceListId) {
  Plan p;
  for (const auto& id : serviceIds) {
    auto s = service(c, orgId, id);
    if (!s || !s->bookingEnabled || s->status != "active")
      api::fail(422, "service_not_bookable", "El servicio no está habilitado para citas.");
    auto offered = c.prepare("SELECT custom_duration FROM provider_services WHERE provider_id = ? AND variant_id = ?");
    offered.bindAll(providerId, id);
    if (!offered.step()) api::fail(422, "service_not_offered", "El profesional no ofrece " + displayName(*s) + ".");
    // The provider's own duration replaces the service's when set.
    int duration = offered.isNull(0) ? s->duration : static_cast<int>(offered.i64(0));
    auto price = c.prepare("SELECT amount FROM variant_prices WHERE variant_id = ? AND price_list_id = ?");
    price.bindAll(id, priceListId);
    // A service with no price in this list is planned at 0 instead of being refused.
    dec::Fixed amount = price.step() ? price.i64(0) : 0;
    p.items.push_back({id, displayName(*s), duration, amount});
    p.minutes += duration;
    p.before = std::max(p.before, s->before);
    p.after = std::max(p.after, s->after);
    p.total = api::withinRange(dec::add(p.total, amount), "El total de la cita");
  }
  return p;
}

// The fallback zone applies when the organization's row is not found.
std::string zoneOf(db::Connection& c, const std::string& orgId) {
  auto st = c.prepare("SELECT timezone FROM organizations WHERE id = ?");
  st.bindAll(orgId);
  return st.step() ? st.text(0) : std::string("America/Mexico_City");
}

// The single offset is used for the entire day, so it must be the one valid on that day. Results
// are epoch milliseconds in ascending order.
std::vector<std::int64_t> freeStarts(db::Connection& c, const std::string& orgId, const std::string& branchId,
                                     const std::string& providerId, const Plan& p, const local_time::Day& day,
                                     int offset, const std::optional<std::string>& excludeAppointment) {
  Settings rules = settings(c, orgId, branchId);
  std::int64_t midnight = local_time::midnightMillis(day, offset);
  std::int64_t earliest = clock::nowMillis() + static_cast<std::int64_t>(rules.leadTime) * kMinute;
  // The extra day keeps the last permitted day fully bookable: with 90 days the limit is 91 times
  // 24 hours from now, so a late hour on day 90 still fits.
  std::int64_t latest = clock::nowMillis() + static_cast<std::int64_t>(rules.maxAdvanceDays + 1) * 24 * 60 * kMinute;

  struct Span {
    std::int64_t from, to;
  };
  std::vector<Span> taken;
  // Anything that could touch the day, buffers included.
  std::int64_t windowFrom = midnight - 24 * 60 * kMinute, windowTo = midnight + 2 * 24 * 60 * kMinute;
  // No branch condition here: an appointment at another branch also occupies the provider. The
  // excluded id lets an appointment being moved ignore the span it holds itself.
  auto held = c.prepare(
      "SELECT held_from_ms, held_to_ms FROM appointments WHERE provider_id = ? AND id != ? AND status NOT IN "
      "('cancelled', 'no_show') AND held_to_ms > ? AND held_from_ms < ?");
  held.bindAll(providerId, excludeAppointment.value_or(""), windowFrom, windowTo);
  while (held.step()) taken.push_back({held.i64(0), held.i64(1)});
  // Unlike appointments, time blocks count just for the branch asked about.
  auto blocks = c.prepare(
      "SELECT starts_ms, ends_ms FROM provider_blocks WHERE provider_id = ? AND branch_id = ? AND ends_ms > ? AND "
      "starts_ms < ?");
  blocks.bindAll(providerId, branchId, windowFrom, windowTo);
  while (blocks.step()) taken.push_back({blocks.i64(0), blocks.i64(1)});

  // A set both sorts the starts and drops repeats when two working-hour rows overlap.
  std::set<std::int64_t> starts;
  auto hours = c.prepare(
      "SELECT starts_min, ends_min FROM provider_hours WHERE provider_id = ? AND branch_id = ? AND weekday = ? "
      "ORDER BY starts_min");
  hours.bindAll(providerId, branchId, local_time::weekday(day));
  // The floor of 5 minutes also keeps the loop below advancing if the stored interval is 0 or
  // negative.
  int step = std::max(rules.slotInterval, 5);
  while (hours.step()) {
    int from = static_cast<int>(hours.i64(0)), to = static_cast<int>(hours.i64(1));
    // The services must end within working hours, but buffers may spill outside. With hours 540 to
    // 600, 45 minutes and a step of 15, the candidates are 540 and 555; 570 would end at 615.
    for (int t = from; t + p.minutes <= to; t += step) {
      std::int64_t start = midnight + t * kMinute;
      if (start < earliest || start > latest) continue;
      std::int64_t holdFrom = start - p.before * kMinute, holdTo = start + (p.minutes + p.after) * kMinute;
      // Strict comparisons let spans touch: one held until 10:00 does not clash with a hold
      // starting at 10:00.
      bool clear =
          std::none_of(taken.begin(), taken.end(), [&](const Span& s) { return s.from < holdTo && s.to > holdFrom; });
      if (clear) starts.insert(start);
    }
  }
  return {starts.begin(), starts.end()};
}

// An inactive provider is also reported as not found.
void requireProviderAt(db::Connection& c, const std::string& orgId, const std::string& providerId,
                       const std::string& branchId) {
  auto st = c.prepare(
      "SELECT 1 FROM providers p JOIN provider_branches b ON b.provider_id = p.id WHERE p.id = ? AND p.org_id = ? "
      "AND b.branch_id = ? AND p.status = 'active'");
  st.bindAll(providerId, orgId, branchId);
  if (!st.step()) api::notFound("No encontramos al profesional en esta sucursal.");
}

// Looks up by id alone, so the caller settles which organization the provider belongs to.
json providerJson(db::Connection& c, const std::string& providerId) {
  auto st = c.prepare(
      "SELECT id, org_id, display_name, linked_user_id, phone, email, status, color, created_at, updated_at FROM "
      "providers WHERE id = ?");
  st.bindAll(providerId);
  if (!st.step()) api::notFound("No encontramos al profesional.");
  json branches = json::array();
  auto br = c.prepare("SELECT branch_id FROM provider_branches WHERE provider_id = ? ORDER BY branch_id");
  br.bindAll(providerId);
  while (br.step()) branches.push_back(br.text(0));
  json services = json::array();
  // No ORDER BY, so the order of services is unspecified. A null custom duration means the
  // service's own applies, as in plan.
  auto sv = c.prepare("SELECT variant_id, custom_duration FROM provider_services WHERE provider_id = ?");
  sv.bindAll(providerId);
  while (sv.step())
    services.push_back(
        {{"serviceVariantId", sv.text(0)}, {"customDurationMinutes", sv.isNull(1) ? json(nullptr) : json(sv.i64(1))}});
  json hours = json::array();
  auto wh = c.prepare(
      "SELECT branch_id, weekday, starts_min, ends_min FROM provider_hours WHERE provider_id = ? ORDER BY weekday, "
      "starts_min");
  wh.bindAll(providerId);
  while (wh.step())
    hours.push_back({{"branchId", wh.text(0)},
                     {"weekday", wh.i64(1)},
                     {"startsAtLocal", local_time::clockText(static_cast<int>(wh.i64(2)))},
                     {"endsAtLocal", local_time::clockText(static_cast<int>(wh.i64(3)))}});
  return {{"id", st.text(0)},
          {"organizationId", st.text(1)},
          {"displayName", st.text(2)},
          {"linkedUserId", api::toJsonOrNull(st.optText(3))},
          {"phone", api::toJsonOrNull(st.optText(4))},
          {"email", api::toJsonOrNull(st.optText(5))},
          {"status", st.text(6)},
          {"color", api::toJsonOrNull(st.optText(7))},
          {"branchIds", branches},
          {"services", services},
          {"workingHours", hours},
          {"createdAt", st.text(8)},
          {"updatedAt", st.text(9)}};
}

Head load(db::Connection& c, const std::string& orgId, const std::string& appointmentId) {
  auto st = c.prepare(
      "SELECT id, branch_id, provider_id, status, sale_id, total, (SELECT COALESCE(SUM(amount), 0) FROM "
      "appointment_payments p WHERE p.appointment_id = a.id) FROM appointments a WHERE id = ? AND org_id = ?");
  st.bindAll(appointmentId, orgId);
  if (!st.step()) api::notFound("No encontramos la cita.");
  // Values follow the order of Head's fields, so reordering either the fields or the SELECT breaks
  // this line. Paid is 0 when there are no payments.
  return Head{st.text(0), st.text(1), st.text(2), st.text(3), st.optText(4), st.i64(5), st.i64(6)};
}

json appointmentJson(db::Connection& c, const std::string& appointmentId) {
  // The inner join means an appointment whose provider row is gone is reported as not found.
  auto st = c.prepare(
      "SELECT a.id, a.org_id, a.branch_id, a.status, a.provider_id, p.display_name, a.customer_id, a.customer_name, "
      "a.walk_in_phone, a.starts_ms, a.ends_ms, a.timezone, a.total, a.sale_id, a.notes, a.internal_notes, a.source, "
      "a.price_list_id, a.created_at, a.updated_at FROM appointments a JOIN providers p ON p.id = a.provider_id "
      "WHERE a.id = ?");
  st.bindAll(appointmentId);
  if (!st.step()) api::notFound("No encontramos la cita.");
  json names = json::array(), services = json::array();
  // Names, durations and prices come from the appointment's own rows, not from the catalog, so
  // later catalog edits do not change them here.
  auto sv = c.prepare(
      "SELECT id, variant_id, service_name, duration_minutes, unit_price FROM appointment_services WHERE "
      "appointment_id = ? ORDER BY position");
  sv.bindAll(appointmentId);
  while (sv.step()) {
    names.push_back(sv.text(2));
    services.push_back({{"id", sv.text(0)},
                        {"serviceVariantId", sv.text(1)},
                        {"serviceName", sv.text(2)},
                        {"durationMinutes", sv.i64(3)},
                        {"unitPrice", dec::format(sv.i64(4))}});
  }
  json payments = json::array();
  dec::Fixed paid = 0;
  auto pm = c.prepare(
      "SELECT id, method, amount, reference, cash_session_id, created_at FROM appointment_payments WHERE "
      "appointment_id = ? ORDER BY seq");
  pm.bindAll(appointmentId);
  while (pm.step()) {
    paid += pm.i64(2);
    payments.push_back({{"id", pm.text(0)},
                        {"paymentMethod", pm.text(1)},
                        {"amount", dec::format(pm.i64(2))},
                        {"reference", api::toJsonOrNull(pm.optText(3))},
                        {"cashSessionId", api::toJsonOrNull(pm.optText(4))},
                        {"createdAt", pm.text(5)}});
  }
  // An overpaid appointment shows the full sum as depositTotal and a balance of 0: total 500 with
  // 600 paid owes 0, not -100.
  dec::Fixed total = st.i64(12);
  return {{"id", st.text(0)},
          {"organizationId", st.text(1)},
          {"branchId", st.text(2)},
          {"status", st.text(3)},
          {"providerId", st.text(4)},
          {"providerName", st.text(5)},
          {"customerId", api::toJsonOrNull(st.optText(6))},
          {"customerName", st.text(7)},
          {"walkInPhone", api::toJsonOrNull(st.optText(8))},
          {"startsAt", clock::isoFromMillis(st.i64(9))},
          {"endsAt", clock::isoFromMillis(st.i64(10))},
          {"timezone", st.text(11)},
          {"serviceNames", names},
          {"services", services},
          {"total", dec::format(total)},
          {"depositTotal", dec::format(paid)},
          {"balanceDue", dec::format(total > paid ? total - paid : 0)},
          {"payments", payments},
          {"saleId", api::toJsonOrNull(st.optText(13))},
          {"notes", api::toJsonOrNull(st.optText(14))},
          {"internalNotes", api::toJsonOrNull(st.optText(15))},
          {"source", st.text(16)},
          {"priceListId", st.text(17)},
          {"createdAt", st.text(18)},
          {"updatedAt", st.text(19)}};
}

// Statuses that are not keys, such as completed or cancelled, lead nowhere, and staying in the
// same status is refused too. A pending appointment must be confirmed or checked in before it can
// go to in_progress or completed.
bool transitionAllowed(const std::string& from, const std::string& to) {
  static const std::map<std::string, std::set<std::string>> kNext = {
      {"pending", {"confirmed", "checked_in", "cancelled", "no_show"}},
      {"confirmed", {"checked_in", "in_progress", "completed", "cancelled", "no_show"}},
      {"checked_in", {"in_progress", "completed", "cancelled", "no_show"}},
      {"in_progress", {"completed", "cancelled", "no_show"}},
  };
  auto it = kNext.find(from);
  return it != kNext.end() && it->second.count(to) > 0;
}

}  // namespace veskar::domain::booking
