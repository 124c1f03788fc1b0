#include "db/schema.h"

namespace veskar::db {

namespace {
// A template's sizes, symbology and field switches are read and written whole: one JSON column.
constexpr const char* kLabelSchema = R"SQL(
CREATE TABLE IF NOT EXISTS label_templates(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, name TEXT NOT NULL, layout TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL);
)SQL";
}  // namespace

void createLabelSchema(Connection& c) { c.exec(kLabelSchema); }

}  // namespace veskar::db
