#include "db/schema.h"

namespace veskar::db {

namespace {
// One site per organization: its draft and the published configuration are read and written
// whole (JSON columns); every published version is kept with its number.
constexpr const char* kSiteSchema = R"SQL(
CREATE TABLE IF NOT EXISTS public_sites(org_id TEXT PRIMARY KEY, slug TEXT UNIQUE, business_public_name TEXT,
  enabled INTEGER NOT NULL, template TEXT, preview_token TEXT NOT NULL, draft_config TEXT,
  draft_media_keys TEXT NOT NULL, published_version INTEGER NOT NULL, published_at TEXT, published_config TEXT,
  updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS public_site_versions(org_id TEXT NOT NULL, version INTEGER NOT NULL, config TEXT NOT NULL,
  published_at TEXT NOT NULL, PRIMARY KEY(org_id, version));
CREATE TABLE IF NOT EXISTS public_site_banners(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, body TEXT NOT NULL, sort_order INTEGER NOT NULL, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL);
)SQL";
}  // namespace

void createSiteSchema(Connection& c) { c.exec(kSiteSchema); }

}  // namespace veskar::db
