// The product editor's writes: products created and updated from one body, reserved internal
// codes, and product photos (uploaded one by one, then listed in order).
#include <filesystem>
#include <set>

#include "app/app.h"
#include "domain/catalog.h"
#include "domain/product_write.h"
#include "files/photo_store.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/code_text.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// 12 * 1024 * 1024 is 12,582,912 bytes. A photo of exactly that size still passes, because
// uploadPhoto refuses only what is larger.
constexpr std::size_t kMaxPhotoBytes = 12 * 1024 * 1024;
// Bounds the list that savePhotos accepts. Uploads are not counted against it, so a product can
// have more photos uploaded than listed.
constexpr std::size_t kMaxPhotos = 12;

// The upload and the public download both get their store here, so they agree on the folder. It
// lies beside the database file: with dbPath "data/app.db" and working directory /srv it is
// /srv/data/product-photos.
files::PhotoStore photoStore(const App& app) {
  std::filesystem::path db(app.options().dbPath);
  // The path is made absolute before its parent is taken, since a bare file name such as "app.db"
  // has an empty parent path.
  return files::PhotoStore(std::filesystem::absolute(db).parent_path() / "product-photos");
}

// A product of another organization gets the same not-found answer as one that does not exist.
void requireProduct(const api::Ctx& c, const std::string& productId) {
  auto st = c.db.prepare("SELECT 1 FROM products WHERE id = ? AND org_id = ?");
  st.bindAll(productId, c.orgId());
  if (!st.step()) api::notFound("No encontramos el producto.");
}

api::Reply saveProduct(api::Ctx& c, const std::optional<std::string>& productId) {
  c.require("products.manage");
  json body = c.body();
  // Parsing comes before the transaction, so a body refused here never opens one.
  auto in = domain::products::parse(body);
  db::Transaction tx(c.db, true);
  // An empty productId means a new product. The same optional goes on to checkAgainst and write,
  // and at the end it chooses between the created and the ok reply.
  if (productId) requireProduct(c, *productId);
  domain::products::checkAgainst(c.db, c.orgId(), in, productId);
  std::string id = domain::products::write(c.db, c.orgId(), in, productId);
  // Read back before the commit, so the reply shows the product as this transaction left it.
  json out = domain::productJson(c.db, c.orgId(), id);
  tx.commit();
  return productId ? api::ok({{"data", out}}) : api::created({{"data", out}});
}

// Codes "VSK-000001" onwards, skipping any already used in the organization or excluded.
api::Reply reserveCodes(api::Ctx& c) {
  c.require("products.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"excludedCodes", "count"});
  std::set<std::string> excluded;
  if (f.has("excludedCodes")) {
    const json& list = f.array("excludedCodes", 0, 2000);
    for (const auto& code : list) {
      if (!code.is_string()) api::invalid("excludedCodes", "se esperaba texto");
      // Codes are normalized before they enter the set, so two spellings with the same normal form
      // count as one exclusion.
      excluded.insert(text::normalizeCode(code.get<std::string>()));
    }
  }
  bool askedCount = f.has("count");
  std::int64_t count = f.optInteger("count", 1, 500).value_or(1);
  db::Transaction tx(c.db, true);
  json codes = json::array();
  // The whole batch is taken inside one transaction and committed once, after the last code. The
  // cast keeps the comparison between signed numbers.
  while (static_cast<std::int64_t>(codes.size()) < count)
    codes.push_back(domain::products::nextInternalCode(c.db, c.orgId(), excluded));
  tx.commit();
  json out = {{"codes", codes}};
  // A request without count gets both "code" and "codes", as does a count of 1; a count of 3 gets
  // only "codes". The first element exists because the smallest count is 1.
  if (!askedCount || count == 1) out["code"] = codes[0];
  return api::ok(out);
}

api::Reply uploadPhoto(api::Ctx& c, const App& app) {
  c.require("products.manage");
  const std::string& productId = c.param("productId");
  requireProduct(c, productId);
  if (!c.req.is_multipart_form_data() || !c.req.has_file("file"))
    api::fail(400, "validation_error", "Adjunta la foto en el campo file.");
  const auto& file = c.req.get_file_value("file");
  if (file.content.size() > kMaxPhotoBytes) api::fail(413, "payload_too_large", "La foto debe pesar 12 MB o menos.");
  // Only the bytes are passed on, so neither the file name nor the content type declared by the
  // client affects the result.
  auto type = files::photoTypeOf(file.content);
  if (!type)
    api::fail(415, "unsupported_media_type",
              "El archivo no es una foto JPG, PNG o WebP (se revisa su contenido, no su nombre).");
  auto stored = photoStore(app).store(file.content, *type);
  if (!stored) api::fail(500, "storage_error", "No se pudo guardar la foto.");
  std::string url = app.origin() + "/files/" + stored->key;
  std::optional<std::string> thumb;
  // Without a thumbnail key the optional stays empty, which the reply shows as null.
  if (!stored->thumbKey.empty()) thumb = app.origin() + "/files/" + stored->thumbKey;
  // This row ties the key to the product, and savePhotos looks for it there. The product's own
  // photo list is unchanged until that call. The values follow the table's column order, as no
  // columns are named.
  c.db.run("INSERT INTO product_photo_uploads VALUES(?,?,?,?,?,?,?)", stored->key, c.orgId(), productId, url, thumb,
           type->mime, clock::nowIso());
  return api::created({{"key", stored->key}, {"url", url}, {"thumbnailUrl", api::toJsonOrNull(thumb)}});
}

api::Reply savePhotos(api::Ctx& c) {
  c.require("products.manage");
  const std::string& productId = c.param("productId");
  json body = c.body();
  api::Fields f(body);
  f.strict({"keys"});
  const json& keys = f.array("keys", 0, kMaxPhotos);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The type test comes first because reading a non-string as text would throw. The length is
    // counted in bytes.
    if (!keys[i].is_string() || keys[i].get<std::string>().empty() || keys[i].get<std::string>().size() > 2048)
      api::invalid("keys[" + std::to_string(i) + "]", "se esperaba la clave de una foto");
    if (!seen.insert(keys[i].get<std::string>()).second) api::fail(422, "validation_error", "No repitas fotografías.");
  }
  db::Transaction tx(c.db, true);
  requireProduct(c, productId);
  // Every key is resolved before the old list is deleted. The lookup also reads product_images and
  // products, so a photo known only from the current list could no longer be found after the
  // delete.
  std::vector<std::pair<std::string, std::optional<std::string>>> photos;
  for (const auto& key : keys) {
    auto known = c.db.prepare(
        "SELECT url FROM product_photo_uploads WHERE key = ? AND product_id = ? UNION ALL "
        "SELECT url FROM product_images WHERE key = ? AND product_id = ? UNION ALL "
        "SELECT image_url FROM products WHERE image_key = ? AND id = ?");
    std::string k = key.get<std::string>();
    // The same key and product are bound once for each of the three selects. One matching row from
    // whichever source is enough.
    known.bindAll(k, productId, k, productId, k, productId);
    if (!known.step())
      api::fail(422, "unknown_photo", "La foto " + k + " no se subió para este producto. Súbela de nuevo.");
    photos.emplace_back(k, known.optText(0));
  }
  c.db.run("DELETE FROM product_images WHERE product_id = ?", productId);
  // The position in the request becomes the stored position: keys ["b", "a"] put b at 0 and a at
  // 1.
  for (std::size_t i = 0; i < photos.size(); ++i)
    c.db.run("INSERT INTO product_images VALUES(?,?,?,?)", productId, static_cast<std::int64_t>(i), photos[i].first,
             photos[i].second);
  std::optional<std::string> mainKey, mainUrl;
  // The first photo is also the product's main one. The comma keeps both assignments under the if,
  // so an empty list leaves both empty and the update below clears the two columns.
  if (!photos.empty()) mainKey = photos[0].first, mainUrl = photos[0].second;
  c.db.run("UPDATE products SET image_key = ?, image_url = ?, updated_at = ? WHERE id = ?", mainKey, mainUrl,
           clock::nowIso(), productId);
  json out = domain::productJson(c.db, c.orgId(), productId);
  tx.commit();
  return api::ok({{"data", out}});
}

}  // namespace

void productEditor(http::Router& r, App& app) {
  r.add("POST", route("/products"), Access::Org, [](api::Ctx& c) { return saveProduct(c, std::nullopt); });
  r.add("PUT", route("/products/:productId"), Access::Org,
        [](api::Ctx& c) { return saveProduct(c, c.param("productId")); });
  r.add("POST", route("/internal-codes"), Access::Org, reserveCodes);
  r.add("POST", route("/products/:productId/image"), Access::Org, [&app](api::Ctx& c) { return uploadPhoto(c, app); });
  r.add("PUT", route("/products/:productId/images"), Access::Org, savePhotos);
  // Photos are public like the logo: the shop and the counter show them without a session.
  r.add("GET", "/files/products/:name", Access::Public, [&app](api::Ctx& c) {
    // The name goes straight to the store without a database query, so a photo can be fetched
    // before savePhotos has listed it.
    auto photo = photoStore(app).read(c.param("name"));
    if (!photo) api::notFound("No encontramos la foto.");
    api::Reply reply;
    reply.raw = std::move(photo->first);
    reply.contentType = photo->second;
    return reply;
  });
}

}  // namespace veskar::routes
