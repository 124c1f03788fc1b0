// Tables of the integrations area: read-only access tokens, webhook endpoints and their log.
#include "db/schema.h"

namespace veskar::db {

// Tables that already exist are left as they stand, so changing a column here affects new
// databases and not those created earlier.
void createIntegrationsSchema(Connection& c) {
  // No foreign keys are declared: deleting an endpoint leaves its deliveries, and deleting a
  // delivery leaves its attempts, unless the caller removes them too. The index on status and
  // next_attempt_ms lets a query pick deliveries of one status by due time without scanning the
  // log. UNIQUE on token_hash means a hash finds at most one token.
  c.exec(R"SQL(
CREATE TABLE IF NOT EXISTS integration_tokens(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, label TEXT NOT NULL, scopes TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL, last_used_at TEXT, revoked_at TEXT);
CREATE TABLE IF NOT EXISTS webhook_endpoints(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, label TEXT NOT NULL, url TEXT NOT NULL, event_types TEXT, enabled INTEGER NOT NULL,
  secret TEXT NOT NULL, created_at TEXT NOT NULL, last_success_at TEXT, last_attempt_at TEXT,
  last_error TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS webhook_deliveries(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, endpoint_id TEXT NOT NULL, event_id TEXT NOT NULL, event_type TEXT NOT NULL,
  reason TEXT NOT NULL, payload TEXT NOT NULL, status TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,
  round_attempts INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, delivered_at TEXT, next_attempt_ms INTEGER);
CREATE INDEX IF NOT EXISTS webhook_deliveries_due ON webhook_deliveries(status, next_attempt_ms);
CREATE TABLE IF NOT EXISTS webhook_attempts(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  delivery_id TEXT NOT NULL, attempted_at TEXT NOT NULL, http_status INTEGER, error TEXT);
)SQL");
}

}  // namespace veskar::db
