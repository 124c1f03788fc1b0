// Read-only integration tokens and webhook endpoints with their delivery log.
#include <set>

#include "app/app.h"
#include "integrations/token_access.h"
#include "integrations/webhook_events.h"
#include "integrations/webhook_rules.h"
#include "integrations/webhook_worker.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// Registers the organization-scoped routes for integration tokens, webhook endpoints and their
// deliveries. Each of those handlers first requires organization.manage, then works on rows of the
// caller's organization, checking ownership through loadEndpoint or requireDelivery before
// statements that filter on an id alone. Rows become JSON in tokenJson, endpointJson and
// deliveryJson, which read columns by position, so each SELECT list and its reader must change
// together. Handlers that make deliveries due or switch an endpoint wake the webhook worker after
// the write, so that it looks at the new state.
constexpr const char* kScopes[] = {"catalog.read", "ai.read"};

// Reply for writes that have nothing to show: status 204 with a default-constructed body.
api::Reply none() { return api::Reply{204, json(), std::nullopt, {}}; }
// Wraps the value under "data", the envelope shared by the successful replies here that carry a
// body. Creations pass 201 and the queued test event passes 202.
api::Reply data(json value, int status = 200) {
  return api::Reply{status, json{{"data", std::move(value)}}, std::nullopt, {}};
}

// The secret carries 32 random bytes, 256 bits, encoded as base64url so it travels as plain text
// behind a fixed prefix. Both creation and rotation take their secret from here.
std::string newSecret() { return "whsec_" + crypto::base64url(crypto::randomBytes(32)); }

// Expects a statement already stepped onto a row selected with kTokenColumns. The scopes column
// holds a JSON array as text and is parsed back, so clients get an array and not a string.
json tokenJson(db::Stmt& st) {
  return {{"id", st.text(0)},
          {"label", st.text(1)},
          {"scopes", json::parse(st.text(2))},
          {"createdAt", st.text(3)},
          {"lastUsedAt", api::toJsonOrNull(st.optText(4))},
          {"revokedAt", api::toJsonOrNull(st.optText(5))}};
}

// The order here is the contract with tokenJson: id is column 0 and revoked_at column 5. A column
// inserted in the middle shifts every later index.
constexpr const char* kTokenColumns = "id, label, scopes, created_at, last_used_at, revoked_at";
// Read by endpointJson by position, and usable only in a query that aliases webhook_endpoints as
// e. The last column is a subquery counting the endpoint's pending deliveries, computed on each
// read and so not stored anywhere that could drift.
constexpr const char* kEndpointColumns =
    "e.id, e.label, e.url, e.event_types, e.enabled, e.last_success_at, e.last_attempt_at, e.last_error, "
    "(SELECT COUNT(*) FROM webhook_deliveries d WHERE d.endpoint_id = e.id AND d.status = 'pending')";

// Leaves the secret out, since kEndpointColumns does not select it. Handlers that must show a
// secret add it to the returned object themselves.
json endpointJson(db::Stmt& st) {
  // A NULL event_types means the endpoint takes all events, and it is passed on as JSON null so
  // clients can tell it from an explicit list.
  auto types = st.optText(3);
  return {{"id", st.text(0)},
          {"label", st.text(1)},
          {"url", st.text(2)},
          {"eventTypes", types ? json::parse(*types) : json(nullptr)},
          {"enabled", st.flag(4)},
          {"lastSuccessAt", api::toJsonOrNull(st.optText(5))},
          {"lastAttemptAt", api::toJsonOrNull(st.optText(6))},
          {"lastError", st.text(7)},
          {"pendingCount", st.i64(8)}};
}

// Serves both as reader and as ownership check. An endpoint of another organization gives the same
// 404 as one that does not exist, and handlers call this first because their later UPDATE and
// DELETE statements match on the endpoint id alone.
json loadEndpoint(api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(std::string("SELECT ") + kEndpointColumns +
                         " FROM webhook_endpoints e WHERE e.id = ? AND e.org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos el webhook.");
  return endpointJson(st);
}

// Validated form of the body that creation and PATCH share, ready to be bound to SQL.
struct EndpointInput {
  std::string label;
  std::string url;
  std::optional<std::string> eventTypes;  // JSON array, or none for all
};

// Builds the complete set of editable values, not a partial change. With PATCH, a body holding
// just a url therefore sets the label to an empty string and event_types to NULL, which means all
// events.
EndpointInput endpointInput(api::Ctx& c, bool allowLoopback) {
  json body = c.body();
  api::Fields f(body);
  // Must name every key read below, since strict is given the full list of keys this body may
  // have.
  f.strict({"label", "url", "eventTypes"});
  EndpointInput in;
  in.label = f.has("label") ? f.str("label", 0, 120) : "";
  in.url = f.str("url", 1, integrations::kMaxUrlLength);
  // The URL rules live outside this handler and return a message when they object. Whether
  // loopback receivers pass depends on the app setting handed in by the caller.
  if (auto problem = integrations::receiverUrlProblem(in.url, allowLoopback))
    api::fail(400, "validation_error", *problem);
  if (f.has("eventTypes")) {
    // The minimum is 0 so that an empty list gets past this check and reaches the more helpful
    // message on the next line. Leaving the key out is how a client asks for all events.
    const json& list = f.array("eventTypes", 0, 6);
    if (list.empty()) api::fail(400, "validation_error", "Selecciona al menos un evento.");
    std::set<std::string> seen;
    json types = json::array();
    // The index goes into the error path, so a bad third entry is reported as eventTypes[2].
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_string() || !integrations::isEventType(list[i].get<std::string>()))
        api::invalid("eventTypes[" + std::to_string(i) + "]", "no es un tipo de evento conocido");
      // Duplicates are dropped while the first appearance keeps its place: a list of A, B, A is
      // stored as A, B. The order matters because the test route sends the first stored type.
      if (seen.insert(list[i].get<std::string>()).second) types.push_back(list[i]);
    }
    in.eventTypes = types.dump();
  }
  return in;
}

// Column positions follow the SELECT in the deliveries route, which is not the order of the JSON
// keys: event_type is column 4 and next_attempt_ms column 5.
json deliveryJson(db::Stmt& st) {
  // The next attempt is stored as milliseconds while the other times here are text, so it is
  // converted to ISO for the client. NULL stays null when no attempt is scheduled.
  auto next = st.optI64(5);
  return {{"id", st.text(0)},
          {"status", st.text(1)},
          {"attempts", st.i64(2)},
          {"deliveredAt", api::toJsonOrNull(st.optText(3))},
          {"nextAttemptAt", next ? json(clock::isoFromMillis(*next)) : json(nullptr)},
          {"eventType", st.text(4)},
          {"reason", st.text(6)},
          {"createdAt", st.text(7)}};
}

// The delivery, when it belongs to the caller's organization.
void requireDelivery(api::Ctx& c, const std::string& id) {
  // Deliveries carry their own org_id, so ownership is checked without joining the endpoint. The
  // attempts and retry routes rely on this, because their own statements filter by delivery id
  // alone.
  auto st = c.db.prepare("SELECT 1 FROM webhook_deliveries WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos la entrega.");
}

}  // namespace

// The app is captured by reference in the handlers that need its settings or worker, so it must
// outlive the router.
void integrations(http::Router& r, App& app) {
  const std::string tokens = route("/integrations/tokens");
  const std::string webhooks = route("/integrations/webhooks");

  r.add("GET", tokens, Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    // Revoked tokens stay in the list with their revokedAt filled in. Ordering by seq descending
    // puts the highest sequence number first.
    auto st = c.db.prepare(std::string("SELECT ") + kTokenColumns +
                           " FROM integration_tokens WHERE org_id = ? ORDER BY seq DESC");
    st.bindAll(c.orgId());
    json rows = json::array();
    while (st.step()) rows.push_back(tokenJson(st));
    return data(rows);
  });

  r.add("POST", tokens, Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    json body = c.body();
    api::Fields f(body);
    f.strict({"label", "scopes"});
    std::string label = f.str("label", 1, 120);
    // There are two known scopes, so the list holds one or two entries.
    const json& list = f.array("scopes", 1, 2);
    // A set both removes duplicates and sorts: catalog.read followed by ai.read is stored and
    // returned as ai.read, catalog.read.
    std::set<std::string> scopes;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The string test comes first, so the later get<std::string>() runs on strings alone.
      bool known = list[i].is_string() && (list[i] == kScopes[0] || list[i] == kScopes[1]);
      if (!known) api::invalid("scopes[" + std::to_string(i) + "]", "no es un permiso de lectura conocido");
      scopes.insert(list[i].get<std::string>());
    }
    // One timestamp is taken for both the insert and the reply, so createdAt matches the stored
    // row exactly.
    std::string id = crypto::uuid4(), token = integrations::newToken(), now = clock::nowIso();
    // Only the digest is kept: the value exists in this reply and nowhere else.
    c.db.run(
        "INSERT INTO integration_tokens(id, org_id, label, scopes, token_hash, created_at) VALUES (?, ?, ?, ?, ?, ?)",
        id, c.orgId(), label, json(scopes).dump(), crypto::sha256Hex(token), now);
    // Built by hand with the same keys as tokenJson, plus the token value. A field added to
    // tokenJson needs adding here too, or a new token will look different from a listed one.
    json record = {{"id", id},         {"label", label},        {"scopes", json(scopes)},
                   {"createdAt", now}, {"lastUsedAt", nullptr}, {"revokedAt", nullptr},
                   {"token", token}};
    return data(record, 201);
  });

  r.add("POST", tokens + "/:tokenId/revoke", Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    // This lookup is what limits revocation to the caller's organization, since the UPDATE below
    // matches on id alone.
    auto st = c.db.prepare("SELECT revoked_at FROM integration_tokens WHERE id = ? AND org_id = ?");
    st.bindAll(c.param("tokenId"), c.orgId());
    if (!st.step()) api::notFound("No encontramos la integración.");
    // The revoked_at IS NULL condition keeps the first revocation time. Revoking a token a second
    // time changes no row and still answers 204.
    c.db.run("UPDATE integration_tokens SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL", clock::nowIso(),
             c.param("tokenId"));
    return none();
  });

  r.add("GET", webhooks, Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    auto st = c.db.prepare(std::string("SELECT ") + kEndpointColumns +
                           " FROM webhook_endpoints e WHERE e.org_id = ? ORDER BY e.seq DESC");
    st.bindAll(c.orgId());
    json rows = json::array();
    while (st.step()) rows.push_back(endpointJson(st));
    return data(rows);
  });

  r.add("POST", webhooks, Access::Org, [&app](api::Ctx& c) {
    c.require("organization.manage");
    // The body is validated before an id or secret is made, so a rejected request writes nothing.
    EndpointInput in = endpointInput(c, app.loopbackReceivers());
    std::string id = crypto::uuid4(), secret = newSecret();
    c.db.run(
        "INSERT INTO webhook_endpoints(id, org_id, label, url, event_types, enabled, secret, created_at) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
        id, c.orgId(), in.label, in.url, in.eventTypes, secret, clock::nowIso());
    // The row is read back so the reply has the same shape as the list, with a new endpoint's null
    // dates and zero pending count coming from the database.
    json record = loadEndpoint(c, id);
    // endpointJson does not include the secret, so it is added here for the client to store. The
    // list route does not show it.
    record["secret"] = secret;
    return data(record, 201);
  });

  r.add("PATCH", webhooks + "/:endpointId", Access::Org, [&app](api::Ctx& c) {
    c.require("organization.manage");
    // Called for its 404 alone; the result is dropped. It runs before the body is validated, so an
    // unknown endpoint is reported ahead of any field error.
    loadEndpoint(c, c.param("endpointId"));
    EndpointInput in = endpointInput(c, app.loopbackReceivers());
    c.db.run("UPDATE webhook_endpoints SET label = ?, url = ?, event_types = ? WHERE id = ?", in.label, in.url,
             in.eventTypes, c.param("endpointId"));
    return none();
  });

  r.add("PUT", webhooks + "/:endpointId/enabled", Access::Org, [&app](api::Ctx& c) {
    c.require("organization.manage");
    loadEndpoint(c, c.param("endpointId"));
    json body = c.body();
    api::Fields f(body);
    f.strict({"enabled"});
    c.db.run("UPDATE webhook_endpoints SET enabled = ? WHERE id = ?", f.boolean("enabled"), c.param("endpointId"));
    // Wakes the worker after the new flag is stored, so it reads the updated value.
    app.webhooks().wake();
    return none();
  });

  r.add("POST", webhooks + "/:endpointId/rotate-secret", Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    // The record is loaded before the change, which is fine because none of its fields depend on
    // the secret. The new secret is added to it below.
    json record = loadEndpoint(c, c.param("endpointId"));
    std::string secret = newSecret();
    // The old secret is overwritten in place, so the row holds a single secret at any time.
    c.db.run("UPDATE webhook_endpoints SET secret = ? WHERE id = ?", secret, c.param("endpointId"));
    record["secret"] = secret;
    return data(record);
  });

  r.add("DELETE", webhooks + "/:endpointId", Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    json record = loadEndpoint(c, c.param("endpointId"));
    // Deletion takes two steps by design of the API: an enabled endpoint answers 409 and must be
    // switched off first.
    if (record["enabled"].get<bool>()) api::fail(409, "endpoint_enabled", "Desactiva el webhook antes de eliminarlo.");
    // Rows go from the innermost out: attempts, then deliveries, then the endpoint. Attempts are
    // found through their deliveries, so deleting deliveries first would leave no way to select
    // them. The transaction makes the three deletes one change.
    db::Transaction tx(c.db, true);
    c.db.run(
        "DELETE FROM webhook_attempts WHERE delivery_id IN (SELECT id FROM webhook_deliveries WHERE endpoint_id = ?)",
        c.param("endpointId"));
    c.db.run("DELETE FROM webhook_deliveries WHERE endpoint_id = ?", c.param("endpointId"));
    c.db.run("DELETE FROM webhook_endpoints WHERE id = ?", c.param("endpointId"));
    tx.commit();
    return none();
  });

  r.add("POST", webhooks + "/:endpointId/test", Access::Org, [&app](api::Ctx& c) {
    c.require("organization.manage");
    json record = loadEndpoint(c, c.param("endpointId"));
    if (!record["enabled"].get<bool>())
      api::fail(409, "endpoint_disabled", "Activa el webhook para enviarle un evento de prueba.");
    // One of the endpoint's own events, marked as a test, about the organization itself.
    const json& types = record["eventTypes"];
    // An endpoint limited to certain events gets the first one it stored, so the test is an event
    // it subscribes to. One that takes all events has null here and falls back to the first known
    // type.
    std::string type =
        types.is_array() && !types.empty() ? types[0].get<std::string>() : std::string(integrations::kEventTypes[0]);
    // The endpoint id is passed along so the test concerns this endpoint and not the
    // organization's others.
    integrations::publish(c.db, c.orgId(), {type, "test", {{"resourceId", c.orgId()}}}, c.param("endpointId"));
    app.webhooks().wake();
    return data(json{{"queued", true}, {"eventType", type}}, 202);
  });

  r.add("GET", webhooks + "/:endpointId/deliveries", Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    loadEndpoint(c, c.param("endpointId"));
    // Only the latest 100 deliveries by seq are returned, and there is no cursor for older ones.
    // Column order must match deliveryJson.
    auto st = c.db.prepare(
        "SELECT id, status, attempts, delivered_at, event_type, next_attempt_ms, reason, created_at "
        "FROM webhook_deliveries WHERE endpoint_id = ? ORDER BY seq DESC LIMIT 100");
    st.bindAll(c.param("endpointId"));
    json rows = json::array();
    while (st.step()) rows.push_back(deliveryJson(st));
    return data(rows);
  });

  r.add("GET", route("/integrations/deliveries/:deliveryId/attempts"), Access::Org, [](api::Ctx& c) {
    c.require("organization.manage");
    requireDelivery(c, c.param("deliveryId"));
    auto st = c.db.prepare(
        "SELECT id, attempted_at, http_status, error FROM webhook_attempts WHERE delivery_id = ? ORDER BY seq DESC");
    st.bindAll(c.param("deliveryId"));
    json rows = json::array();
    while (st.step()) {
      // An attempt may have no HTTP status stored; null tells the client so instead of showing a
      // zero.
      auto status = st.optI64(2);
      rows.push_back({{"id", st.text(0)},
                      {"attemptedAt", st.text(1)},
                      {"httpStatus", status ? json(*status) : json(nullptr)},
                      {"error", api::toJsonOrNull(st.optText(3))}});
    }
    return data(rows);
  });

  r.add("POST", route("/integrations/deliveries/:deliveryId/retry"), Access::Org, [&app](api::Ctx& c) {
    c.require("organization.manage");
    requireDelivery(c, c.param("deliveryId"));
    // A retry is a new round of attempts of the same delivery, with the same body.
    c.db.run(
        "UPDATE webhook_deliveries SET status = 'pending', round_attempts = 0, next_attempt_ms = ? "
        "WHERE id = ? AND status = 'failed'",
        clock::nowMillis(), c.param("deliveryId"));
    // Must directly follow the UPDATE, since changes() reports on the latest statement. Zero rows
    // means the delivery exists but is not in failed status, because requireDelivery already ruled
    // out a missing one. The UPDATE resets round_attempts and leaves the total in attempts alone.
    if (c.db.changes() == 0) api::fail(409, "delivery_not_failed", "Sólo se puede reintentar una entrega fallida.");
    app.webhooks().wake();
    return none();
  });

  // The route exists only when the faults option is on at registration; otherwise the path is not
  // added at all. It is public, so it needs no organization or permission.
  if (app.options().faults) {
    // Test switch: the first retry's delay, so a whole round of attempts fits in a test.
    r.add("PUT", "/__sandbox/webhooks", Access::Public, [&app](api::Ctx& c) {
      json body = c.body();
      api::Fields f(body);
      f.strict({"retryBaseMs"});
      // Accepts from 10 ms up to 3,600,000 ms, which is one hour.
      app.webhooks().setRetryBaseMs(f.integer("retryBaseMs", 10, 3600000));
      return none();
    });
  }
}

}  // namespace veskar::routes
