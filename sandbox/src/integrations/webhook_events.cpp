/*
 * Turns one notice into pending rows of webhook_deliveries, one per receiving endpoint. publish
 * builds the JSON body once, walks the organization's enabled endpoints and uses listensTo to drop
 * those that did not ask for the type.
 */
#include "integrations/webhook_events.h"

#include <algorithm>

#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::integrations {

using nlohmann::json;

bool isEventType(std::string_view type) {
  return std::find(std::begin(kEventTypes), std::end(kEventTypes), type) != std::end(kEventTypes);
}

namespace {
// A missing, unparsable or non-array list counts as listening to everything; parse is told not to
// throw. An empty array is still a list, so it matches nothing.
bool listensTo(const std::optional<std::string>& eventTypes, const std::string& type) {
  if (!eventTypes) return true;
  json list = json::parse(*eventTypes, nullptr, false);
  if (!list.is_array()) return true;
  return std::any_of(list.begin(), list.end(), [&](const json& t) { return t.is_string() && t == type; });
}
}  // namespace

int publish(db::Connection& c, const std::string& orgId, const Notice& notice,
            const std::optional<std::string>& endpointId) {
  // The endpoints share this event id, while each delivery row gets an id of its own.
  std::string eventId = crypto::uuid4();
  std::string now = clock::nowIso();
  std::string body = json{{"id", eventId},           {"type", notice.type},
                          {"reason", notice.reason}, {"test", notice.reason == "test"},
                          {"organizationId", orgId}, {"createdAt", now},
                          {"data", notice.data}}
                         .dump();
  auto endpoints = c.prepare(
      "SELECT id, event_types FROM webhook_endpoints WHERE org_id = ?1 AND enabled = 1 AND (?2 IS NULL OR id = ?2)");
  endpoints.bindAll(orgId, endpointId);
  int queued = 0;
  while (endpoints.step()) {
    // A named endpoint gets the notice whatever its list says, so a test works with any choice of
    // types.
    if (!endpointId && !listensTo(endpoints.optText(1), notice.type)) continue;
    c.run(
        "INSERT INTO webhook_deliveries(id, org_id, endpoint_id, event_id, event_type, reason, payload, status, "
        "created_at, next_attempt_ms) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', ?, ?)",
        crypto::uuid4(), orgId, endpoints.text(0), eventId, notice.type, notice.reason, body, now, clock::nowMillis());
    ++queued;
  }
  return queued;
}

}  // namespace veskar::integrations
