// Labels: the organization's label templates (sizes, symbology and which fields show,
// never markup), the variant rows to label with their codes and price in one list, and
// internal codes for variants that have no printable one.
#include <cmath>
#include <set>

#include "app/app.h"
#include "domain/catalog.h"
#include "domain/product_write.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// Callers count on this not returning: listVariants dereferences the price list id right after the
// check that may refuse it.
void refuse(const std::string& message) { api::fail(400, "validation_error", message); }

// Either permission is enough to read templates and label rows. The writes are narrower: templates
// need labels.manage_templates, and internal codes need products.manage.
void requireRead(const api::Ctx& c) {
  if (c.can("products.manage") || c.can("labels.manage_templates")) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para preparar etiquetas.");
}

// Both bounds are included: for a width from 20 to 200, 20 passes and 19.9 does not. Presence is
// tested first because indexing a const JSON object by a missing key is not allowed. The message
// cuts the bounds to whole numbers, so pass whole bounds.
double numberIn(const json& j, const char* key, double min, double max) {
  if (!j.contains(key) || !j[key].is_number()) api::invalid(key, "se esperaba un número");
  double v = j[key].get<double>();
  if (!std::isfinite(v) || v < min || v > max)
    api::invalid(key, "debe estar entre " + std::to_string(static_cast<int>(min)) + " y " +
                          std::to_string(static_cast<int>(max)));
  return v;
}

// Builds a new object from the checked fields instead of copying the input, so what gets stored
// holds known keys only. A new option has to be added both to the accepted names and to the
// output.
json configOf(const json& j) {
  api::Fields f(j, "config");
  f.strict({"version", "showProductName", "showVariant", "showOptions", "showBrand", "showPrice",
            "showHumanReadableCode", "showLogo", "productNameMaxLines", "priceFontSizePt", "alignment", "customText"});
  f.integer("version", 1, 1);
  json out = {{"version", 1}};
  for (const char* key :
       {"showProductName", "showVariant", "showOptions", "showBrand", "showPrice", "showHumanReadableCode", "showLogo"})
    out[key] = f.boolean(key);
  out["productNameMaxLines"] = f.integer("productNameMaxLines", 1, 3);
  out["priceFontSizePt"] = f.integer("priceFontSizePt", 8, 36);
  out["alignment"] = f.oneOf("alignment", {"left", "center", "right"});
  // This limit is only a first bound. The one that counts is 120 characters, measured after the
  // surrounding whitespace is trimmed.
  auto text = f.optText("customText", 1000);
  if (text) {
    std::size_t start = text->find_first_not_of(" \t\r\n"), end = text->find_last_not_of(" \t\r\n");
    *text = text->substr(start, end - start + 1);
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    std::size_t chars = 0;
    // A continuation byte has 10 as its top two bits. "ñ" is the bytes C3 B1: C3 is counted and B1
    // is not, so it adds one character.
    for (unsigned char ch : *text) chars += (ch & 0xC0) != 0x80;
    if (chars > 120) api::invalid("config.customText", "máximo 120 caracteres");
  }
  out["customText"] = api::toJsonOrNull(text);
  return out;
}

// The template's layout, checked whole: sizes, symbology and configuration.
json layoutOf(const json& j) {
  // Unknown keys are not refused here, because updateTemplate passes a merged template that also
  // carries id, name, status and dates. Each caller checks the names in its own body first.
  api::Fields f(j);
  json out;
  out["widthMm"] = numberIn(j, "widthMm", 20, 200);
  out["heightMm"] = numberIn(j, "heightMm", 15, 200);
  out["orientation"] = f.oneOf("orientation", {"portrait", "landscape"});
  out["defaultSymbology"] = f.oneOf("defaultSymbology", {"auto", "code128", "ean13", "upca"});
  out["barcodeHeightMm"] = numberIn(j, "barcodeHeightMm", 5, 80);
  // Compared only after both values have passed their own ranges. Equal is refused too: a label 15
  // high with a barcode of 15 fails although each number is allowed by itself.
  if (out["barcodeHeightMm"].get<double>() >= out["heightMm"].get<double>())
    refuse("La altura del barcode debe ser menor que la etiqueta.");
  if (!j.contains("config")) api::invalid("config", "es obligatorio");
  out["config"] = configOf(j["config"]);
  return out;
}

// Starts from the stored layout and sets the column values over it, giving one flat object. The
// indexes follow the column order of kTemplateSelect, so change the two together.
json templateJson(db::Stmt& st) {
  json t = json::parse(st.text(3));
  t["id"] = st.text(0);
  t["organizationId"] = st.text(1);
  t["name"] = st.text(2);
  t["status"] = st.text(4);
  t["createdAt"] = st.text(5);
  t["updatedAt"] = st.text(6);
  return t;
}

// Ends in an open WHERE so that callers can append a condition or an order. The organization is
// always the first value to bind.
const char* kTemplateSelect =
    "SELECT id, org_id, name, layout, status, created_at, updated_at FROM label_templates WHERE org_id = ?";

// A template of another organization gives the same not-found answer as an id that does not exist.
// The write routes also use it inside their transaction to read back what they stored.
json templateById(api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(std::string(kTemplateSelect) + " AND id = ?");
  st.bindAll(c.orgId(), id);
  if (!st.step()) api::notFound("No encontramos la plantilla.");
  return templateJson(st);
}

// An archived template does not hold its name, so the name can be used again. NOCASE folds ASCII
// letters only: "Caja" and "CAJA" clash, while "Envío" and "ENVÍO" do not.
void requireUniqueName(api::Ctx& c, const std::string& name, const std::string& exceptId) {
  auto st = c.db.prepare(
      "SELECT 1 FROM label_templates WHERE org_id = ? AND name = ? COLLATE NOCASE AND id != ? AND status != "
      "'archived'");
  st.bindAll(c.orgId(), name, exceptId);
  if (st.step()) api::fail(409, "duplicate_name", "Ya existe una plantilla con ese nombre.");
}

// Returns templates of every status, archived ones included, without paging.
api::Reply listTemplates(api::Ctx& c) {
  requireRead(c);
  auto st = c.db.prepare(std::string(kTemplateSelect) + " ORDER BY seq");
  st.bindAll(c.orgId());
  json rows = json::array();
  while (st.step()) rows.push_back(templateJson(st));
  return api::ok({{"data", rows}});
}

api::Reply createTemplate(api::Ctx& c) {
  c.require("labels.manage_templates");
  json body = c.body();
  api::Fields f(body);
  f.strict({"name", "widthMm", "heightMm", "orientation", "defaultSymbology", "barcodeHeightMm", "config"});
  std::string name = f.str("name", 1, 120);
  json layout = layoutOf(body);
  // The name check and the insert share this transaction, so a name found free is still free when
  // the row is written.
  db::Transaction tx(c.db, true);
  requireUniqueName(c, name, "");
  std::string id = crypto::uuid4(), now = clock::nowIso();
  c.db.run(
      "INSERT INTO label_templates(id, org_id, name, layout, status, created_at, updated_at) "
      "VALUES(?,?,?,?,'active',?,?)",
      id, c.orgId(), name, layout.dump(), now, now);
  json out = templateById(c, id);
  tx.commit();
  return api::created({{"data", out}});
}

api::Reply updateTemplate(api::Ctx& c) {
  c.require("labels.manage_templates");
  json body = c.body();
  api::Fields f(body);
  f.strict({"name", "widthMm", "heightMm", "orientation", "defaultSymbology", "barcodeHeightMm", "config", "status"});
  if (body.empty()) refuse("Proporciona al menos un cambio.");
  db::Transaction tx(c.db, true);
  // Read inside the transaction, so the change is merged over the current row and not over one
  // that another request has since replaced.
  json current = templateById(c, c.param("templateId"));
  // The change applies over the stored template and the result is checked whole.
  json merged = current;
  // The merge is by top-level key: a config in the body replaces the stored config whole, not
  // option by option. The strict check above keeps id, organizationId and the dates from being
  // overwritten here.
  for (auto it = body.begin(); it != body.end(); ++it) merged[it.key()] = it.value();
  api::Fields m(merged);
  std::string name = m.str("name", 1, 120);
  std::string status = m.oneOf("status", {"active", "inactive", "archived"});
  json layout = layoutOf(merged);
  // The template's own id is excepted, so saving it under its present name does not clash.
  // Bringing back an archived template is refused if another one has taken its name meanwhile.
  requireUniqueName(c, name, current["id"].get<std::string>());
  c.db.run("UPDATE label_templates SET name = ?, layout = ?, status = ?, updated_at = ? WHERE id = ?", name,
           layout.dump(), status, clock::nowIso(), current["id"].get<std::string>());
  json out = templateById(c, current["id"].get<std::string>());
  tx.commit();
  return api::ok({{"data", out}});
}

// Reads a row of kCodeSelect by position. A code not tied to a presentation finds nothing in the
// left join, so its presentation name and factor come out null.
json codeJson(db::Stmt& st) {
  return {{"id", st.text(0)},
          {"codeType", st.text(1)},
          {"code", st.text(2)},
          {"label", api::toJsonOrNull(st.optText(3))},
          {"isPrimary", st.flag(4)},
          {"presentationId", api::toJsonOrNull(st.optText(5))},
          {"presentationName", api::toJsonOrNull(st.optText(6))},
          {"factorToBase", st.isNull(7) ? json(nullptr) : json(dec::format(st.i64(7)))}};
}

// Filters by variant alone. Callers must already know that the variant belongs to the
// organization, as listVariants does through its query and generateInternalCode through
// loadVariant.
const char* kCodeSelect =
    "SELECT c.id, c.code_type, c.code, c.label, c.is_primary, c.presentation_id, pr.name, pr.factor FROM codes c "
    "LEFT JOIN presentations pr ON pr.id = c.presentation_id WHERE c.variant_id = ?";

// Expects the statement to stand on a row of the listVariants query. It runs two further queries
// per variant, one for codes and one for the price, which the page limit of 50 keeps bounded.
json variantRow(api::Ctx& c, db::Stmt& st, const domain::PriceListInfo& list) {
  std::string variantId = st.text(2);
  json options = json::array();
  // With exceptions off, malformed text parses to a value that is not an array, so the variant is
  // listed without options. Names and values pair by index up to the shorter list, and a value
  // that is not a string is skipped without renumbering: values [null, "Rojo"] give one option, at
  // position 1.
  json names = json::parse(st.text(4), nullptr, false), values = json::parse(st.text(5), nullptr, false);
  if (names.is_array() && values.is_array())
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
      if (values[i].is_string())
        options.push_back({{"name", names[i].value("name", "")}, {"value", values[i]}, {"position", i}});
  json codes = json::array();
  auto cs = c.db.prepare(std::string(kCodeSelect) + " ORDER BY c.is_primary DESC, c.rowid");
  cs.bindAll(variantId);
  while (cs.step()) codes.push_back(codeJson(cs));
  auto price = c.db.prepare("SELECT amount FROM variant_prices WHERE variant_id = ? AND price_list_id = ?");
  price.bindAll(variantId, list.id);
  // A variant with no amount in the chosen list gets a null price, which is not the same as a
  // price of 0.
  return {{"productId", st.text(0)},
          {"productName", st.text(1)},
          {"variantId", variantId},
          {"variantName", st.flag(6) ? std::string("Default") : st.text(3)},
          {"options", options},
          {"brandName", api::toJsonOrNull(st.optText(7))},
          {"codes", codes},
          {"priceListId", list.id},
          {"priceListName", list.name},
          {"price", price.step() ? json(dec::format(price.i64(0))) : json(nullptr)}};
}

api::Reply listVariants(api::Ctx& c) {
  requireRead(c);
  auto listId = c.query("priceListId");
  if (!listId || !crypto::isUuid(*listId)) refuse("Indica una lista de precios válida.");
  auto list = domain::priceList(c.db, c.orgId(), *listId);
  if (!list) api::notFound("No encontramos la lista de precios.");
  std::string search = c.query("search").value_or("");
  // For a blank search both positions are npos, and the next line turns that into no search at
  // all.
  std::size_t a = search.find_first_not_of(" \t"), b = search.find_last_not_of(" \t");
  search = a == std::string::npos ? "" : search.substr(a, b - a + 1);
  // This measures bytes. A UTF-8 character takes at most 4, so 160 characters always fit.
  if (search.size() > 160 * 4) refuse("La búsqueda admite hasta 160 caracteres.");
  std::vector<std::string> ids;
  // The ids come as a repeated query parameter. With none given, the list is not narrowed by
  // variant.
  std::size_t count = c.req.get_param_value_count("variantIds");
  if (count > 50) refuse("Pide de 1 a 50 variantes.");
  for (std::size_t i = 0; i < count; ++i) {
    std::string id = c.req.get_param_value("variantIds", i);
    if (!crypto::isUuid(id)) refuse("Los ids de variante no son válidos.");
    ids.push_back(id);
  }
  std::int64_t limit = api::limitParam(c, 20, 50);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));

  std::string sql =
      "SELECT p.id, p.name, v.id, v.title, p.options, v.option_values, v.is_default, b.name FROM variants v "
      "JOIN products p ON p.id = v.product_id LEFT JOIN brands b ON b.id = p.brand_id WHERE p.org_id = ?1 "
      "AND p.catalog_kind != 'service' AND p.status = 'active' AND v.status = 'active'";
  if (!search.empty())
    sql +=
        " AND (p.name LIKE ?2 ESCAPE '\\' OR v.title LIKE ?2 ESCAPE '\\' OR v.option_values LIKE ?2 ESCAPE '\\' OR "
        "b.name LIKE ?2 ESCAPE '\\' OR EXISTS (SELECT 1 FROM codes k WHERE k.variant_id = v.id AND k.code LIKE ?2 "
        "ESCAPE '\\'))";
  if (!ids.empty()) {
    sql += " AND v.id IN (";
    // Id placeholders start at ?10 to stay clear of ?1 to ?4, which the rest of the query uses.
    // Three ids give ?10,?11,?12, and the binding loop below must use the same base.
    for (std::size_t i = 0; i < ids.size(); ++i) sql += (i ? ",?" : "?") + std::to_string(10 + i);
    sql += ")";
  }
  sql += " ORDER BY p.position, p.name, v.position LIMIT ?3 OFFSET ?4";
  auto st = c.db.prepare(sql);
  // One row more than the page is requested, so a page of 20 reads 21 and the extra row shows that
  // another page follows.
  st.bind(1, c.orgId()).bind(3, limit + 1).bind(4, offset);
  if (!search.empty()) {
    std::string pattern = "%";
    for (char ch : search) {
      // Wildcards typed by the user are escaped to match literally, in step with the ESCAPE
      // clauses above: "50%" becomes the pattern %50\%%.
      if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
      pattern += ch;
    }
    st.bind(2, pattern + "%");
  }
  for (std::size_t i = 0; i < ids.size(); ++i) st.bind(static_cast<int>(10 + i), ids[i]);
  json rows = json::array();
  while (st.step()) rows.push_back(variantRow(c, st, *list));
  json next = api::nextPageCursor(rows, limit, offset);
  return api::ok({{"data", rows}, {"nextCursor", next}});
}

// A new internal code on the variant, from the organization's one counter of internal codes.
api::Reply generateInternalCode(api::Ctx& c) {
  c.require("products.manage");
  db::Transaction tx(c.db, true);
  const std::string& variantId = c.param("variantId");
  if (!domain::loadVariant(c.db, c.orgId(), variantId)) api::notFound("No encontramos la variante.");
  // Taken inside the transaction, so the code is issued and stored as one unit.
  std::string code = domain::products::nextInternalCode(c.db, c.orgId());
  auto any = c.db.prepare("SELECT 1 FROM codes WHERE variant_id = ?");
  any.bindAll(variantId);
  // The variant's first code becomes the primary one; a later code leaves the existing choice
  // alone. This must be read before the insert, or the new code would find itself.
  bool first = !any.step();
  std::string id = crypto::uuid4();
  c.db.run("INSERT INTO codes VALUES(?,?,?,NULL,'internal',?,NULL,?)", id, c.orgId(), variantId, code, first);
  // Read back through the shared select, so the reply has the same shape as the codes in the label
  // list.
  auto st = c.db.prepare(std::string(kCodeSelect) + " AND c.id = ?");
  st.bindAll(variantId, id);
  st.step();
  json out = codeJson(st);
  tx.commit();
  return api::created({{"code", out}});
}

}  // namespace

void labels(http::Router& r, App&) {
  r.add("GET", route("/labels/templates"), Access::Org, listTemplates);
  r.add("POST", route("/labels/templates"), Access::Org, createTemplate);
  r.add("PATCH", route("/labels/templates/:templateId"), Access::Org, updateTemplate);
  r.add("GET", route("/labels/products"), Access::Org, listVariants);
  r.add("POST", route("/variants/:variantId/internal-code"), Access::Org, generateInternalCode);
}

}  // namespace veskar::routes
