/*
 * Creates the tables that keep uploaded product photos apart from the ordered list a product
 * shows.
 */
#include "db/schema.h"

namespace veskar::db {

namespace {
// The primary key allows one photo per position, so reordering must avoid giving two rows the same
// position midway.
constexpr const char* kProductPhotoSchema = R"SQL(
-- Photos uploaded for a product (stored in the data folder); a product shows them once listed in product_images.
CREATE TABLE IF NOT EXISTS product_photo_uploads(key TEXT PRIMARY KEY, org_id TEXT NOT NULL, product_id TEXT NOT NULL,
  url TEXT NOT NULL, thumbnail_url TEXT, content_type TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS product_images(product_id TEXT NOT NULL, position INTEGER NOT NULL, key TEXT NOT NULL,
  url TEXT, PRIMARY KEY(product_id, position));
)SQL";
}  // namespace

void createProductPhotoSchema(Connection& c) { c.exec(kProductPhotoSchema); }

}  // namespace veskar::db
