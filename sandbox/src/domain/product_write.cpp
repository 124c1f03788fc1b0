/*
 * Saves a product together with its variants, codes, prices, presentations and kit components.
 * parse turns the JSON body into a ProductIn and enforces what the body alone can show,
 * checkAgainst compares that with the organization's records, and write stores it. They must run
 * in that order, because write trusts the references and keys it receives. A simple product is
 * carried as a single variant without option values, so the later steps treat both product types
 * alike. On an update, rows are matched to existing ones where possible, so their ids survive.
 */
#include "domain/product_write.h"

#include <algorithm>
#include <regex>
#include <set>

#include "http/api.h"
#include "util/clock.h"
#include "util/code_text.h"
#include "util/crypto.h"

namespace veskar::domain::products {

using nlohmann::json;

namespace {

[[noreturn]] void refuse(const std::string& message) { api::fail(422, "validation_error", message); }

std::string at(const std::string& prefix, std::size_t i) { return prefix + "[" + std::to_string(i) + "]"; }

// Reads one code. `path` is its place in the body, such as codes[2], and goes into the field
// errors.
CodeIn parseCode(const json& j, const std::string& path, bool inPresentation) {
  api::Fields f(j, path);
  f.strict({"codeType", "code", "label", "isPrimary", "presentationKey", "generated"});
  CodeIn code;
  code.type = f.oneOf("codeType", {"internal", "sku", "ean", "upc", "alternate", "supplier"});
  code.code = f.str("code", 1, 160);
  if (code.code.find_first_of(" \t\r\n") != std::string::npos) refuse("El código no puede contener espacios.");
  code.label = f.optStr("label", 1, 100);
  code.primary = f.optBool("isPrimary").value_or(false);
  code.presentationKey = f.optStr("presentationKey", 1, 120);
  bool generated = f.optBool("generated").value_or(false);
  // A code nested in a presentation already belongs to it, so a key naming another one would be
  // ambiguous.
  if (inPresentation && (code.presentationKey || f.has("generated")))
    api::invalid(path, "un código de presentación no lleva presentationKey ni generated");
  if (generated && (code.type != "internal" || code.presentationKey))
    refuse("Sólo un código interno de variante puede generarse al guardar.");
  return code;
}

// A missing list gives an empty result, which write takes as no codes at all rather than as leave
// them unchanged.
std::vector<CodeIn> parseCodes(const api::Fields& f, const json& j, const char* key, std::size_t max,
                               bool inPresentation) {
  std::vector<CodeIn> out;
  if (!f.has(key)) return out;
  const json& list = f.array(key, 0, max);
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(parseCode(list[i], at(f.path(key), i), inPresentation));
  (void)j;
  return out;
}

// Reads a presentation's factor as ten-thousandths. Up to six decimals are accepted as text, but
// the fifth and sixth must be zeros: "2.500000" is cut to "2.5000" and gives 25000, while
// "2.50001" is refused.
dec::Fixed factorOf(const json& v, const std::string& path) {
  static const std::regex pattern(R"(^[0-9]{1,12}(\.[0-9]{1,6})?$)");
  if (!v.is_string() || !std::regex_match(v.get<std::string>(), pattern))
    refuse("Usa un factor positivo con máximo 6 decimales.");
  std::string text = v.get<std::string>();
  auto dot = text.find('.');
  // Quantities are kept in ten-thousandths: a fifth or sixth decimal would be lost.
  if (dot != std::string::npos && text.size() - dot - 1 > 4 &&
      text.find_first_not_of('0', dot + 5) != std::string::npos)
    api::invalid(path, "este servicio guarda factores con hasta 4 decimales");
  auto d = dec::parse(text.substr(0, dot == std::string::npos ? text.size() : std::min(text.size(), dot + 5)), 12, 4);
  if (!d) refuse("Usa un factor positivo con máximo 6 decimales.");
  if (*d <= 0) refuse("El factor debe ser mayor que cero.");
  return *d;
}

// Reads the parts that a simple product carries at the top of its body and a variant product
// carries in each variant; `f` and `j` must wrap the same object. Each list may be missing and
// then stays empty.
void parseVariantParts(const api::Fields& f, const json& j, VariantIn& v) {
  v.codes = parseCodes(f, j, "codes", 30, false);
  if (f.has("prices")) {
    const json& prices = f.array("prices", 0, 30);
    for (std::size_t i = 0; i < prices.size(); ++i) {
      api::Fields p(prices[i], at(f.path("prices"), i));
      p.strict({"priceListId", "amount"});
      std::string list = p.uuid("priceListId");
      const json& amount = prices[i].at("amount");
      auto value = amount.is_string() ? dec::parse(amount.get<std::string>(), 14, 4) : std::nullopt;
      if (!value) refuse("Usa un importe decimal no negativo con máximo 4 decimales.");
      // One amount per price list and variant: a second entry would leave it unclear which price
      // applies.
      for (const auto& [seen, _] : v.prices)
        if (seen == list) api::invalid(p.path("priceListId"), "la lista de precios se repite");
      v.prices.emplace_back(list, *value);
    }
  }
  if (f.has("presentations")) {
    const json& list = f.array("presentations", 0, 50);
    for (std::size_t i = 0; i < list.size(); ++i) {
      api::Fields p(list[i], at(f.path("presentations"), i));
      p.strict({"key", "unitId", "name", "factorToBase", "saleEnabled", "purchaseEnabled", "status", "codes"});
      PresentationIn pr;
      pr.key = p.optStr("key", 1, 120);
      pr.unitId = p.optUuid("unitId");
      pr.name = p.str("name", 1, 120);
      // A missing factor is passed on as JSON null, which factorOf refuses with the same sentence
      // as a malformed one.
      pr.factor = factorOf(list[i].contains("factorToBase") ? list[i]["factorToBase"] : json(), p.path("factorToBase"));
      pr.saleEnabled = p.optBool("saleEnabled").value_or(true);
      pr.purchaseEnabled = p.optBool("purchaseEnabled").value_or(true);
      if (p.has("status")) pr.status = p.oneOf("status", {"active", "inactive", "archived"});
      pr.codes = parseCodes(p, list[i], "codes", 20, true);
      v.presentations.push_back(std::move(pr));
    }
  }
  if (f.has("components")) {
    const json& list = f.array("components", 0, 200);
    for (std::size_t i = 0; i < list.size(); ++i) {
      api::Fields p(list[i], at(f.path("components"), i));
      p.strict({"componentVariantId", "quantityRequired"});
      v.components.push_back({p.uuid("componentVariantId"), p.decimal("quantityRequired", true)});
    }
  }
  // Runs after both lists are read, since codes refer to presentations by key. Keys must be unique
  // and every key used by a code must exist, because write looks them up with at(), which throws
  // on a missing one. Presentations without a key are fine; no code can point at them from
  // outside.
  std::set<std::string> keys;
  for (const auto& p : v.presentations)
    if (p.key && !keys.insert(*p.key).second) refuse("Cada presentación necesita una clave distinta.");
  for (const auto& code : v.codes)
    if (code.presentationKey && !keys.count(*code.presentationKey))
      refuse("Un código nombra una presentación que no existe en el producto.");
}

// Joins the option values for display, as in "Rojo / M".
std::string title(const VariantIn& v) {
  if (v.values.empty()) return "Default";
  std::string t;
  for (const auto& value : v.values) t += (t.empty() ? "" : " / ") + value;
  return t;
}

// The key that tells combinations apart, both within the body and against stored variants. Every
// value ends in a separator, so {"ab", "c"} and {"a", "bc"} give different keys. The order of the
// values counts, and values that normalize alike are the same.
std::string valuesKey(const std::vector<std::string>& values) {
  std::string key;
  for (const auto& v : values) key += text::normalizeCode(v) + '\x1f';
  return key;
}

// Every code of the body with where it sits, for the uniqueness checks.
std::vector<const CodeIn*> allCodes(const ProductIn& in) {
  // The pointers lead into `in`, so they hold only while it is alive and its lists stay unchanged.
  std::vector<const CodeIn*> out;
  for (const auto& v : in.variants) {
    for (const auto& code : v.codes) out.push_back(&code);
    for (const auto& p : v.presentations)
      for (const auto& code : p.codes) out.push_back(&code);
  }
  return out;
}

// `sql` must take the record's id first and the organization's second. A record of another
// organization counts as missing.
bool exists(db::Connection& c, const char* sql, const std::string& id, const std::string& orgId) {
  auto st = c.prepare(sql);
  st.bindAll(id, orgId);
  return st.step();
}

}  // namespace

// Reads the product's own fields, then its variants, then checks the rules that span several
// fields. It needs no database and stops at the first fault, so a returned ProductIn satisfies all
// the checks below.
ProductIn parse(const json& body) {
  api::Fields f(body);
  f.strict({"name",
            "description",
            "imageUrl",
            "categoryId",
            "brandId",
            "unitId",
            "catalogKind",
            "trackInventory",
            "allowFractionalQuantity",
            "quantityPrecision",
            "isFavorite",
            "status",
            "taxTreatment",
            "taxRate",
            "taxIncluded",
            "productType",
            "codes",
            "prices",
            "presentations",
            "components",
            "options",
            "variants"});
  ProductIn in;
  in.name = f.str("name", 1, 200);
  if (f.has("description")) in.description = f.str("description", 1, 4000);
  if (f.has("imageUrl")) (void)f.str("imageUrl", 1, 2048);
  in.categoryId = f.optUuid("categoryId");
  in.brandId = f.optUuid("brandId");
  in.unitId = f.uuid("unitId");
  if (f.has("catalogKind")) in.catalogKind = f.oneOf("catalogKind", {"stocked_product", "service", "bundle"});
  in.trackInventory = f.optBool("trackInventory").value_or(true);
  in.fractional = f.optBool("allowFractionalQuantity").value_or(false);
  in.precision = static_cast<int>(f.optInteger("quantityPrecision", 0, 4).value_or(0));
  in.favorite = f.optBool("isFavorite").value_or(false);
  if (f.has("status")) in.status = f.oneOf("status", {"active", "inactive", "archived"});
  // The three tax fields stay empty when the client leaves them out, so write can tell that apart
  // from a chosen value: a new product gets defaults and an existing one keeps what it has.
  if (f.has("taxTreatment")) in.taxTreatment = f.oneOf("taxTreatment", {"taxable", "exempt"});
  if (f.has("taxRate")) in.taxRate = dec::parse(f.oneOf("taxRate", {"0.0000", "0.0800", "0.1600"}));
  in.taxIncluded = f.optBool("taxIncluded");
  in.productType = f.oneOf("productType", {"simple", "variant"});

  if (in.productType == "simple") {
    if (f.present("options") || f.present("variants")) refuse("Un producto simple no lleva opciones ni variantes.");
    VariantIn v;
    parseVariantParts(f, body, v);
    // The variant's `values` stay empty here; title and valuesKey both rely on that for simple
    // products.
    in.variants.push_back(std::move(v));
  } else {
    for (const char* key : {"codes", "prices", "presentations", "components"})
      if (f.present(key)) refuse("Un producto con variantes lleva sus códigos y precios en cada variante.");
    const json& options = f.array("options", 1, 4);
    // allowed[k] holds the normalized values of option k, in the order the options were sent.
    // Variants are checked against it by position.
    std::vector<std::set<std::string>> allowed;
    std::set<std::string> names;
    for (std::size_t i = 0; i < options.size(); ++i) {
      api::Fields o(options[i], at("options", i));
      o.strict({"name", "values"});
      std::string name = o.str("name", 1, 100);
      // Names are compared in normalized form, so two spellings that normalize alike count as one
      // option.
      if (!names.insert(text::normalizeCode(name)).second) refuse("Cada opción necesita un nombre distinto.");
      const json& values = o.array("values", 1, 50);
      json kept = json::array();
      std::set<std::string> seen;
      for (std::size_t k = 0; k < values.size(); ++k) {
        if (!values[k].is_string()) api::invalid(at(o.path("values"), k), "se esperaba texto");
        // An array element has no field name, so it is wrapped in a small object to go through the
        // same text checks as any other field.
        json wrap = {{"v", values[k]}};
        std::string value = api::Fields(wrap, at(o.path("values"), k)).str("v", 1, 100);
        if (!seen.insert(text::normalizeCode(value)).second)
          refuse("Hay valores repetidos en una opción. Cada combinación debe ser única.");
        kept.push_back(value);
      }
      std::set<std::string> normal;
      for (const auto& v : kept) normal.insert(text::normalizeCode(v.get<std::string>()));
      allowed.push_back(normal);
      in.options.push_back({{"name", name}, {"values", kept}});
    }
    const json& variants = f.array("variants", 1, 500);
    std::set<std::string> combos;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      api::Fields vf(variants[i], at("variants", i));
      vf.strict({"values", "status", "codes", "prices", "presentations", "components"});
      VariantIn v;
      const json& values = vf.array("values", 1, 4);
      // Must come before the loop below, which uses the position of each value as an index into
      // `allowed`.
      if (values.size() != options.size()) api::invalid(vf.path("values"), "lleva un valor por opción");
      for (std::size_t k = 0; k < values.size(); ++k) {
        if (!values[k].is_string()) api::invalid(at(vf.path("values"), k), "se esperaba texto");
        json wrap = {{"v", values[k]}};
        std::string value = api::Fields(wrap, at(vf.path("values"), k)).str("v", 1, 100);
        if (!allowed[k].count(text::normalizeCode(value)))
          api::invalid(at(vf.path("values"), k), "no es un valor de la opción");
        v.values.push_back(value);
      }
      // Two variants with the same combination would share one key, and write could not tell which
      // stored variant each of them stands for.
      if (!combos.insert(valuesKey(v.values)).second)
        refuse("Hay valores repetidos en una opción. Cada combinación debe ser única.");
      if (vf.has("status")) v.status = vf.oneOf("status", {"active", "inactive", "archived"});
      parseVariantParts(vf, variants[i], v);
      in.variants.push_back(std::move(v));
    }
  }

  // The rules from here on concern the product as a whole, so they wait until every variant has
  // been read.
  bool anyPresentation = false, anyComponent = false;
  for (const auto& v : in.variants) {
    anyPresentation = anyPresentation || !v.presentations.empty();
    anyComponent = anyComponent || !v.components.empty();
  }
  // Precision defaults to 0, so a body that allows fractions must also send a quantityPrecision
  // from 1 to 4; one that doesn't allow them must leave it at 0.
  if (!in.fractional && in.precision != 0) refuse("Una cantidad entera usa precisión cero.");
  if (in.fractional && in.precision == 0) refuse("Selecciona una precisión entre 1 y 4.");
  // trackInventory defaults to true, so a service or a kit has to send false explicitly to get
  // past this check.
  if (in.catalogKind != "stocked_product" && in.trackInventory)
    refuse("Servicios y kits derivados no tienen stock propio.");
  if (in.catalogKind == "service" && (anyComponent || anyPresentation))
    refuse("Un servicio no usa componentes ni presentaciones de inventario.");
  // Every variant of a kit needs its own components; one variant without them is enough to refuse
  // the product.
  if (in.catalogKind == "bundle") {
    for (const auto& v : in.variants)
      if (v.components.empty()) refuse("Un kit requiere al menos un componente.");
  } else if (anyComponent) {
    refuse("Sólo los kits/compuestos definen componentes.");
  }

  // A code may appear once in the whole product, counting all its variants and their
  // presentations, and is compared in normalized form. The message shows the repeated code as it
  // was typed.
  std::map<std::string, int> seen;
  for (const CodeIn* code : allCodes(in))
    if (++seen[text::normalizeCode(code->code)] == 2)
      api::fail(422, "duplicate_code", "El código " + code->code + " se repite en el producto.");
  return in;
}

// Checks a parsed product against the database without changing it. `productId` is the product
// being edited, or empty for a new one. Run it before write, which inserts the ids it is given
// without looking them up.
void checkAgainst(db::Connection& c, const std::string& orgId, const ProductIn& in,
                  const std::optional<std::string>& productId) {
  if (!exists(c, "SELECT 1 FROM units WHERE id = ? AND org_id = ?", in.unitId, orgId))
    api::fail(422, "invalid_reference", "La unidad no existe.");
  if (in.categoryId && !exists(c, "SELECT 1 FROM categories WHERE id = ? AND org_id = ?", *in.categoryId, orgId))
    api::fail(422, "invalid_reference", "La categoría no existe.");
  if (in.brandId && !exists(c, "SELECT 1 FROM brands WHERE id = ? AND org_id = ?", *in.brandId, orgId))
    api::fail(422, "invalid_reference", "La marca no existe.");
  for (const auto& v : in.variants) {
    for (const auto& [list, _] : v.prices)
      if (!exists(c, "SELECT 1 FROM price_lists WHERE id = ? AND org_id = ?", list, orgId))
        api::fail(422, "invalid_reference", "La lista de precios no existe.");
    for (const auto& p : v.presentations)
      if (p.unitId && !exists(c, "SELECT 1 FROM units WHERE id = ? AND org_id = ?", *p.unitId, orgId))
        api::fail(422, "invalid_reference", "La unidad de una presentación no existe.");
    for (const auto& comp : v.components) {
      auto st = c.prepare(
          "SELECT v.product_id, p.catalog_kind FROM variants v JOIN products p ON p.id = v.product_id "
          "WHERE v.id = ? AND v.org_id = ?");
      st.bindAll(comp.variantId, orgId);
      if (!st.step()) api::fail(422, "invalid_reference", "Un componente del kit no existe.");
      // Only an edited product can hit this: a new one has no id yet, so no component can belong
      // to it.
      if (productId && st.text(0) == *productId) refuse("Un kit no puede contenerse a sí mismo.");
      // Refusing kits as components keeps the expansion of a kit one level deep at the time it is
      // saved.
      if (st.text(1) != "stocked_product")
        refuse("Los componentes de un kit son productos físicos, no servicios ni otros kits.");
    }
  }
  // Maps the normalized code to the text as typed, which the error message quotes.
  std::map<std::string, std::string> mine;
  for (const CodeIn* code : allCodes(in)) mine[text::normalizeCode(code->code)] = code->code;
  if (mine.empty()) return;
  // The comparison uses normalizeCode, which runs here and not in SQL, so the codes of the
  // organization's other products are read one by one. The edited product is left out, so it may
  // keep its own codes.
  auto st = c.prepare(
      "SELECT c.code, p.name FROM codes c JOIN variants v ON v.id = c.variant_id JOIN products p ON "
      "p.id = v.product_id WHERE c.org_id = ? AND p.id <> ?");
  st.bindAll(orgId, productId.value_or(""));
  while (st.step()) {
    auto hit = mine.find(text::normalizeCode(st.text(0)));
    if (hit != mine.end())
      api::fail(409, "duplicate_code", "El código " + hit->second + " ya pertenece a «" + st.text(1) + "».");
  }
}

// Draws numbers from the organization's counter until one gives a free code. Each round takes a
// new number, so a code someone already typed by hand is skipped: if VSK-000042 is in use, the
// next candidate is VSK-000043. Six digits are a minimum, so larger numbers simply grow longer.
// `excluded` holds further codes to avoid that the table doesn't show.
std::string nextInternalCode(db::Connection& c, const std::string& orgId, const std::set<std::string>& excluded) {
  for (;;) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "VSK-%06lld", static_cast<long long>(db::nextCounter(c, "internal-code:" + orgId)));
    std::string code = buf;
    auto used = c.prepare("SELECT 1 FROM codes WHERE org_id = ? AND code = ? COLLATE NOCASE");
    used.bindAll(orgId, code);
    if (!used.step() && !excluded.count(code)) return code;
  }
}

// Creates the product when `productId` is empty and otherwise replaces its content; returns the id
// either way. `in` must have passed parse and checkAgainst. It issues many statements and opens no
// transaction itself, so the caller must hold one for the save to be all or nothing.
std::string write(db::Connection& c, const std::string& orgId, const ProductIn& in,
                  const std::optional<std::string>& productId) {
  std::string now = clock::nowIso();
  // Options are stored as JSON on the product, and every save gives them and their values new ids.
  // Variants are therefore matched by the text of their values, not by these ids.
  json options = json::array();
  for (std::size_t i = 0; i < in.options.size(); ++i) {
    json values = json::array();
    for (const auto& v : in.options[i]["values"])
      values.push_back({{"id", crypto::uuid4()}, {"value", v}, {"position", values.size()}});
    options.push_back({{"id", crypto::uuid4()}, {"name", in.options[i]["name"]}, {"position", i}, {"values", values}});
  }
  std::string id = productId.value_or(crypto::uuid4());
  // A new product goes to the end of the organization's list: the highest position plus one, or 0
  // for the first. Tax fields not sent default to taxable, 1600 ten-thousandths (0.16) and
  // included in the price.
  if (!productId) {
    c.run(
        "INSERT INTO products(id, org_id, name, description, image_url, image_key, status, product_type, "
        "catalog_kind, category_id, brand_id, unit_id, track_inventory, fractional, precision, is_favorite, "
        "tax_treatment, tax_rate, tax_included, wholesale_enabled, options, created_at, updated_at, position) "
        "VALUES(?,?,?,?,NULL,NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,"
        "(SELECT COALESCE(MAX(position), -1) + 1 FROM products WHERE org_id = ?))",
        id, orgId, in.name, in.description, in.status, in.productType, in.catalogKind, in.categoryId, in.brandId,
        in.unitId, in.trackInventory, in.fractional, static_cast<std::int64_t>(in.precision), in.favorite,
        in.taxTreatment.value_or("taxable"), in.taxRate.value_or(1600), in.taxIncluded.value_or(true), options.dump(),
        now, now, orgId);
  } else {
    // COALESCE keeps the stored tax fields when the body omits them. The other columns listed are
    // overwritten, so an omitted category or description is cleared. Position and creation time
    // are left alone.
    c.run(
        "UPDATE products SET name = ?, description = ?, status = ?, product_type = ?, catalog_kind = ?, "
        "category_id = ?, brand_id = ?, unit_id = ?, track_inventory = ?, fractional = ?, precision = ?, "
        "is_favorite = ?, tax_treatment = COALESCE(?, tax_treatment), tax_rate = COALESCE(?, tax_rate), "
        "tax_included = COALESCE(?, tax_included), options = ?, updated_at = ? WHERE id = ?",
        in.name, in.description, in.status, in.productType, in.catalogKind, in.categoryId, in.brandId, in.unitId,
        in.trackInventory, in.fractional, static_cast<std::int64_t>(in.precision), in.favorite, in.taxTreatment,
        in.taxRate, in.taxIncluded, options.dump(), now, id);
  }

  // Variants keep their ids while their values stay, so stock and sales keep pointing at them.
  std::map<std::string, std::string> existing;
  // All stored variant ids by position. It serves to pick the first one for a simple product and
  // to find, at the end, those that the body no longer contains.
  std::vector<std::string> order;
  {
    // Archived variants are read too, so a combination that is offered again gets its old row
    // back, with its history, instead of a new one.
    auto st = c.prepare("SELECT id, option_values FROM variants WHERE product_id = ? ORDER BY position");
    st.bindAll(id);
    while (st.step()) {
      std::vector<std::string> values = json::parse(st.text(1)).get<std::vector<std::string>>();
      existing.emplace(valuesKey(values), st.text(0));
      order.push_back(st.text(0));
    }
  }
  std::set<std::string> kept;
  for (std::size_t i = 0; i < in.variants.size(); ++i) {
    const VariantIn& v = in.variants[i];
    std::string vid;
    auto hit = existing.find(valuesKey(v.values));
    // A simple product's one variant stays the same whatever the values were.
    if (hit == existing.end() && v.values.empty() && !order.empty()) hit = existing.find(valuesKey({}));
    // When a product with variants becomes simple, no stored key matches the empty one, so the
    // first variant by position is taken over and the rest are archived below. With variants S, M
    // and L, the row of S becomes the default one.
    if (in.productType == "simple" && hit == existing.end() && !order.empty()) {
      vid = order.front();
    } else if (hit != existing.end()) {
      vid = hit->second;
    }
    json values = v.values;
    // Still empty means that no stored variant fits this combination, so it gets a row of its own.
    if (vid.empty()) {
      vid = crypto::uuid4();
      c.run("INSERT INTO variants VALUES(?,?,?,?,?,0,?,?,?)", vid, id, orgId, title(v), in.productType == "simple",
            v.status, values.dump(), static_cast<std::int64_t>(i));
    } else {
      c.run("UPDATE variants SET title = ?, is_default = ?, status = ?, option_values = ?, position = ? WHERE id = ?",
            title(v), in.productType == "simple", v.status, values.dump(), static_cast<std::int64_t>(i), vid);
    }
    kept.insert(vid);

    // Codes, prices and components are replaced as a whole: whatever the body leaves out is gone
    // after the save. Presentations are handled differently further down, as their rows are
    // matched by id and kept.
    c.run("DELETE FROM codes WHERE variant_id = ?", vid);
    c.run("DELETE FROM variant_prices WHERE variant_id = ?", vid);
    c.run("DELETE FROM components WHERE bundle_variant_id = ?", vid);
    for (const auto& [list, amount] : v.prices) c.run("INSERT INTO variant_prices VALUES(?,?,?)", vid, list, amount);
    for (const auto& comp : v.components)
      c.run("INSERT INTO components VALUES(?,?,?)", vid, comp.variantId, comp.quantity);

    // The ids this variant already has, which decide whether a client key means an edit or a new
    // presentation.
    std::set<std::string> ownPresentations;
    {
      auto st = c.prepare("SELECT id FROM presentations WHERE variant_id = ?");
      st.bindAll(vid);
      while (st.step()) ownPresentations.insert(st.text(0));
    }
    std::map<std::string, std::string> presentationIds;  // client key -> id
    std::set<std::string> keptPresentations;
    // Takes `primary` as an argument instead of reading code.primary, because the loops below
    // decide which code gets the mark.
    auto insertCode = [&](const CodeIn& code, const std::optional<std::string>& presentationId, bool primary) {
      c.run("INSERT INTO codes VALUES(?,?,?,?,?,?,?,?)", crypto::uuid4(), orgId, vid, presentationId, code.type,
            code.code, code.label, primary);
    };
    for (std::size_t k = 0; k < v.presentations.size(); ++k) {
      const PresentationIn& p = v.presentations[k];
      // The key plays two roles: the id of a presentation this variant already has, or a temporary
      // name for a new one. A key that is not among the variant's own ids gets a fresh id, so a
      // presentation of another variant can't be changed through it.
      std::string pid = p.key && ownPresentations.count(*p.key) ? *p.key : crypto::uuid4();
      if (ownPresentations.count(pid))
        c.run(
            "UPDATE presentations SET unit_id = ?, name = ?, factor = ?, sale_enabled = ?, purchase_enabled = ?, "
            "status = ?, position = ? WHERE id = ?",
            p.unitId, p.name, p.factor, p.saleEnabled, p.purchaseEnabled, p.status, static_cast<std::int64_t>(k), pid);
      else
        c.run("INSERT INTO presentations VALUES(?,?,?,?,?,?,?,?,?)", pid, vid, p.unitId, p.name, p.factor,
              p.saleEnabled, p.purchaseEnabled, p.status, static_cast<std::int64_t>(k));
      // Filled before the variant's codes are inserted, since those find their presentation
      // through this map.
      if (p.key) presentationIds[*p.key] = pid;
      keptPresentations.insert(pid);
      // Within a presentation the first code is the primary one, whatever isPrimary says.
      for (std::size_t n = 0; n < p.codes.size(); ++n) insertCode(p.codes[n], pid, n == 0);
    }
    // Presentations missing from the body keep their rows, so records that refer to their ids
    // still find them.
    for (const auto& old : ownPresentations)
      if (!keptPresentations.count(old)) c.run("UPDATE presentations SET status = 'archived' WHERE id = ?", old);

    // Exactly one of the codes without a presentation becomes primary: the first one marked, or
    // the first of them when none is marked. With A unmarked and B and C marked, only B is
    // primary. Codes tied to a presentation are passed over and stored as not primary.
    bool anyPrimary = false;
    for (const auto& code : v.codes) anyPrimary = anyPrimary || (code.primary && !code.presentationKey);
    bool primaryGiven = false;
    for (const auto& code : v.codes) {
      std::optional<std::string> pid;
      // at() finds the key because parse has refused codes whose presentationKey names no
      // presentation.
      if (code.presentationKey) pid = presentationIds.at(*code.presentationKey);
      bool primary = !pid && !primaryGiven && (anyPrimary ? code.primary : true);
      primaryGiven = primaryGiven || primary;
      insertCode(code, pid, primary);
    }
    // The editor leaves an empty internal code to the service ("VESKAR asignará un código al guardar").
    bool hasInternal = std::any_of(v.codes.begin(), v.codes.end(),
                                   [](const CodeIn& code) { return code.type == "internal" && !code.presentationKey; });
    // The assigned code becomes primary only if no other code did, which is the case when the
    // variant has no codes or just ones tied to presentations.
    if (!hasInternal)
      insertCode({"internal", nextInternalCode(c, orgId), std::nullopt, std::nullopt}, std::nullopt, !primaryGiven);
  }
  // Combinations no longer offered are archived, never deleted: their stock and sales remain.
  for (const auto& old : order)
    if (!kept.count(old)) {
      c.run("UPDATE variants SET status = 'archived' WHERE id = ?", old);
      // Removing the codes of an archived variant frees them for use on another variant or
      // product.
      c.run("DELETE FROM codes WHERE variant_id = ?", old);
    }
  return id;
}

}  // namespace veskar::domain::products
