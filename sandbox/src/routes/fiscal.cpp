// Invoicing: the issuer's configuration, the receiver and product profiles, the SAT catalog
// search, and the CFDI of a sale (issue, retry after a failure, cancel, XML and PDF).
#include <cctype>
#include <string>

#include "app/app.h"
#include "domain/cfdi_document.h"
#include "domain/fiscal_rules.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
namespace fr = domain::fiscal;
namespace cfdi = domain::cfdi;

namespace {

// Checks fiscal data as it comes in, keeps it as JSON documents by organization, customer or
// product, and later combines those documents with a recorded sale to make a CFDI. Issuing goes
// from issue() through checkIssuable() to buildDocument() within one transaction. The row keeps
// both the XML and a JSON model, so a download does not go back to the sale. A document moves from
// issue_failed to issued on a retry, and from issued to cancelled. A refusal leaves through
// api::fail before the commit.
constexpr const char* kFailNextKey = "fiscal:fail-next";
constexpr const char* kDemoFailure =
    "El proveedor de facturación no respondió (falla de demostración). Reintenta con la misma operación.";

// Callers use a value right after its check with no else branch, which relies on this call not
// returning.
[[noreturn]] void refuse(const std::string& message) { api::fail(422, "validation_error", message); }

// One permission from the list is enough, whereas c.require() asks for the one it names. An empty
// list refuses everybody.
void requireAny(const api::Ctx& c, std::initializer_list<const char*> permissions) {
  for (const char* p : permissions)
    if (c.can(p)) return;
  api::fail(403, "forbidden", "Tu rol no tiene permiso para realizar esta acción.");
}

// An empty string passes, so callers must set a minimum length themselves. The test is made byte
// by byte, so an accented letter in UTF-8 fails all the filters below.
bool onlyOf(const std::string& s, bool (*allowed)(char)) {
  for (char ch : s)
    if (!allowed(ch)) return false;
  return true;
}
bool digit(char ch) { return ch >= '0' && ch <= '9'; }
bool upperOrDigit(char ch) { return digit(ch) || (ch >= 'A' && ch <= 'Z'); }
bool prefixChar(char ch) { return digit(ch) || (ch >= 'a' && ch <= 'z') || ch == '/' || ch == '_' || ch == '-'; }

// The SQL must take one parameter and return the JSON text in its first column. No row gives
// nullopt, which callers turn into a null answer or a refusal; text that is not JSON throws from
// parse.
std::optional<json> storedDoc(db::Connection& db, const char* sql, const std::string& key) {
  auto st = db.prepare(sql);
  st.bindAll(key);
  if (!st.step()) return std::nullopt;
  return json::parse(st.text(0));
}

// The normalized form is what gets validated and returned, so the stored RFC can be compared
// directly with kPublicRfc in checkReceiver().
std::string rfcField(const api::Fields& f, const char* key) {
  std::string rfc = fr::normalizeRfc(f.str(key, 1, 20));
  if (!fr::rfcValid(rfc))
    refuse("El RFC no es válido: escribe 3 o 4 letras, 6 dígitos de la fecha y 3 letras o dígitos.");
  return rfc;
}

std::string regimeField(const api::Fields& f) {
  std::string regime = f.str("taxRegimeCode", 3, 3);
  if (!fr::regimeName(regime)) refuse("El régimen fiscal " + regime + " no existe en el catálogo del SAT.");
  return regime;
}

// The minimum length is 1 rather than 5 so that a short code such as 123 reaches postalCodeValid
// and gets the message about five digits.
std::string postalCodeField(const api::Fields& f) {
  std::string code = f.str("fiscalPostalCode", 1, 5);
  if (!fr::postalCodeValid(code)) refuse("El código postal fiscal debe tener cinco dígitos.");
  return code;
}

// ---- issuer configuration -------------------------------------------------------------

json credentialKinds(db::Connection& db, const std::string& orgId) {
  // Starting from an array makes an organization without credentials answer [] instead of null.
  // Only the kinds are read here, not the credentials.
  json kinds = json::array();
  auto st = db.prepare("SELECT kind FROM fiscal_credentials WHERE org_id = ? ORDER BY kind");
  st.bindAll(orgId);
  while (st.step()) kinds.push_back(st.text(0));
  return kinds;
}

std::optional<json> loadConfig(db::Connection& db, const std::string& orgId) {
  return storedDoc(db, "SELECT doc FROM fiscal_config WHERE org_id = ?", orgId);
}

api::Reply getConfig(api::Ctx& c) {
  requireAny(c, {"fiscal.view", "fiscal.manage"});
  auto config = loadConfig(c.db, c.orgId());
  // A missing configuration is a normal state before the first save, so it answers data: null and
  // not a 404.
  if (!config) return api::ok({{"data", nullptr}});
  (*config)["credentialKinds"] = credentialKinds(c.db, c.orgId());
  return api::ok({{"data", *config}});
}

// The request replaces the whole configuration: the stored document is built from this body alone,
// with no merge of earlier values.
api::Reply saveConfig(api::Ctx& c) {
  c.require("fiscal.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"rfc", "legalName", "taxRegimeCode", "fiscalPostalCode", "environment", "provider", "xmlStoragePrefix",
            "enabled"});
  // Braced initializers are evaluated in the order written, so when several fields are wrong the
  // first one listed decides the error.
  json config{{"rfc", rfcField(f, "rfc")},
              {"legalName", f.str("legalName", 1, 254)},
              {"taxRegimeCode", regimeField(f)},
              {"fiscalPostalCode", postalCodeField(f)},
              {"environment", f.oneOf("environment", {"sandbox", "production"})},
              {"provider", f.oneOf("provider", {"fake", "sw"})},
              {"xmlStoragePrefix", f.str("xmlStoragePrefix", 1, 500)},
              {"enabled", f.boolean("enabled")}};
  // A prefix such as cfdi/tienda_1 passes, while uppercase letters, spaces and dots are refused.
  if (!onlyOf(config["xmlStoragePrefix"], prefixChar))
    refuse("La carpeta de comprobantes sólo admite minúsculas, dígitos, \"/\", \"_\" y \"-\".");
  c.db.run(
      "INSERT INTO fiscal_config VALUES(?,?,?) ON CONFLICT(org_id) DO UPDATE SET doc = excluded.doc, "
      "updated_at = excluded.updated_at",
      c.orgId(), config.dump(), clock::nowIso());
  // Added after the document was dumped, so the kinds are part of the answer but not of the stored
  // configuration. getConfig() reads them afresh in the same way.
  config["credentialKinds"] = credentialKinds(c.db, c.orgId());
  return api::ok({{"data", config}});
}

// ---- receiver and product profiles ----------------------------------------------------

void requireCustomer(api::Ctx& c) {
  // Filtering by organization makes another organization's customer look like a missing one.
  // Handlers call this before they touch customer_fiscal, because reads of that table go by
  // customer_id alone.
  auto st = c.db.prepare("SELECT 1 FROM customers WHERE id = ? AND org_id = ?");
  st.bindAll(c.param("customerId"), c.orgId());
  if (!st.step()) api::notFound("No encontramos el cliente.");
}

void requireProduct(api::Ctx& c) {
  // The same guard for products: product_fiscal is read by product_id alone, so ownership has to
  // be settled here first.
  auto st = c.db.prepare("SELECT 1 FROM products WHERE id = ? AND org_id = ?");
  st.bindAll(c.param("productId"), c.orgId());
  if (!st.step()) api::notFound("No encontramos el producto.");
}

// The receiver's data must fit a CFDI: the use must be one the regime may declare, and the
// general public's RFC only invoices "sin efectos fiscales" under regime 616.
void checkReceiver(const std::string& rfc, const std::string& regime, const std::string& use) {
  // The catalog check comes first, so a mistyped code is reported as unknown and not as a mismatch
  // with the regime.
  if (!fr::cfdiUseName(use)) refuse("El uso CFDI " + use + " no existe en el catálogo del SAT.");
  // The generic RFC with S01 and 616 passes here and skips the regime table; with G03 and 616 it
  // is refused. Other RFCs depend on the table alone.
  if (rfc == fr::kPublicRfc && (use != "S01" || regime != "616"))
    refuse("Con el RFC genérico XAXX010101000 el uso CFDI debe ser S01 y el régimen fiscal 616.");
  if (rfc != fr::kPublicRfc && !fr::regimeAllowsUse(regime, use))
    refuse("El régimen fiscal " + regime + " no admite el uso CFDI " + use + ".");
}

api::Reply saveCustomerProfile(api::Ctx& c) {
  c.require("fiscal.issue");
  requireCustomer(c);
  json body = c.body();
  api::Fields f(body);
  f.strict(
      {"rfc", "legalName", "taxRegimeCode", "fiscalPostalCode", "cfdiUseCode", "foreignTaxId", "foreignResidenceCode"});
  // The three values that checkReceiver() compares are kept in variables, since they are judged
  // together once each has passed its own check.
  std::string rfc = rfcField(f, "rfc");
  std::string regime = regimeField(f);
  std::string use = f.str("cfdiUseCode", 3, 4);
  if (!onlyOf(use, upperOrDigit)) refuse("El uso CFDI sólo admite letras mayúsculas y dígitos.");
  json profile{{"rfc", rfc},
               {"legalName", f.str("legalName", 1, 254)},
               {"taxRegimeCode", regime},
               {"fiscalPostalCode", postalCodeField(f)},
               {"cfdiUseCode", use},
               {"foreignTaxId", api::toJsonOrNull(f.optText("foreignTaxId", 40))},
               {"foreignResidenceCode", nullptr}};
  // The field accepts up to three characters, so a two-letter code such as US gets this far and is
  // refused by the length test. When the field is absent the profile keeps null, which also clears
  // a value saved earlier.
  if (auto residence = f.optText("foreignResidenceCode", 3)) {
    if (residence->size() != 3 || !onlyOf(*residence, [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
      refuse("El país de residencia se escribe con tres letras (por ejemplo USA).");
    profile["foreignResidenceCode"] = *residence;
  }
  // Must run before the write, so that a refused combination leaves the earlier profile as it was.
  checkReceiver(rfc, regime, use);
  // On conflict only doc changes; the row keeps its organization, which requireCustomer() has
  // already matched to the caller's.
  c.db.run("INSERT INTO customer_fiscal VALUES(?,?,?) ON CONFLICT(customer_id) DO UPDATE SET doc = excluded.doc",
           c.param("customerId"), c.orgId(), profile.dump());
  return api::ok({{"data", profile}});
}

// The rate is turned into an integer count of millionths and written back as text, so 0.16 and
// 0.160 (160000 millionths each) are stored alike. An absent rate stays nullopt and is saved as
// null, which differs from a rate of zero.
std::optional<std::string> rateField(const api::Fields& f, const char* key) {
  if (!f.has(key)) return std::nullopt;
  std::string text = f.str(key, 1, 10);
  auto millionths = fr::rateMillionths(text);
  if (!millionths) refuse("La tasa debe estar entre 0 y 1.");
  return fr::rateText(*millionths);
}

api::Reply saveProductProfile(api::Ctx& c) {
  c.require("fiscal.manage");
  requireProduct(c);
  json body = c.body();
  api::Fields f(body);
  f.strict({"productServiceCode", "unitCode", "taxObjectCode", "defaultVatRate", "defaultIepsRate"});
  // The length limits here are wider than the real rule, so a key of seven digits or a unit of one
  // letter falls through to the check below and gets its SAT-specific message.
  std::string key = f.str("productServiceCode", 1, 20), unit = f.str("unitCode", 1, 10);
  if (key.size() != 8 || !onlyOf(key, digit) || unit.size() < 2 || unit.size() > 3 || !onlyOf(unit, upperOrDigit))
    refuse("Revisa la clave SAT del producto (8 dígitos) y la unidad SAT (2 o 3 caracteres).");
  json profile{{"productServiceCode", key},
               {"unitCode", unit},
               {"taxObjectCode", f.oneOf("taxObjectCode", {"01", "02", "03", "04", "05", "06", "07", "08"})},
               {"defaultVatRate", api::toJsonOrNull(rateField(f, "defaultVatRate"))},
               {"defaultIepsRate", api::toJsonOrNull(rateField(f, "defaultIepsRate"))}};
  c.db.run("INSERT INTO product_fiscal VALUES(?,?,?) ON CONFLICT(product_id) DO UPDATE SET doc = excluded.doc",
           c.param("productId"), c.orgId(), profile.dump());
  return api::ok({{"data", profile}});
}

// ---- SAT catalog ------------------------------------------------------------------------

api::Reply searchCatalog(api::Ctx& c) {
  requireAny(c, {"fiscal.view", "fiscal.manage", "fiscal.issue"});
  std::string kind = c.query("kind").value_or("");
  // A missing kind arrives as an empty string and is refused here too. Query errors in this
  // handler answer 400, unlike the 422 that refuse() gives for body fields.
  if (kind != "product" && kind != "unit" && kind != "regime" && kind != "use" && kind != "payment_form" &&
      kind != "payment_method")
    api::fail(400, "validation_error", "El catálogo solicitado no existe.");
  // Spaces at both ends are trimmed, and a text left empty matches the whole catalog of that kind.
  // The cast to unsigned char is needed because isspace is undefined for negative values, which
  // UTF-8 bytes can be.
  std::string q = c.query("q").value_or("");
  while (!q.empty() && std::isspace(static_cast<unsigned char>(q.back()))) q.pop_back();
  while (!q.empty() && std::isspace(static_cast<unsigned char>(q.front()))) q.erase(0, 1);
  // The limit counts bytes after trimming, so an accented letter takes two of the 100.
  if (q.size() > 100) api::fail(400, "validation_error", "La búsqueda es demasiado larga.");
  std::int64_t limit = api::limitParam(c, 15, 50);
  std::int64_t offset = 0;
  // Digits only and at most six of them, so the offset has no sign, stays at or below 999999, and
  // std::stoll cannot overflow or throw.
  if (auto o = c.query("offset")) {
    if (o->empty() || o->size() > 6 || !onlyOf(*o, digit))
      api::fail(400, "validation_error", "El desplazamiento no es válido.");
    offset = std::stoll(*o);
  }
  // Codes that begin with the text first, then descriptions that hold it, in catalog order.
  auto st = c.db.prepare(
      "SELECT code, description FROM sat_catalog WHERE kind = ?1 AND (?2 = '' OR code LIKE ?2 || '%' "
      "OR description LIKE '%' || ?2 || '%') ORDER BY (code LIKE ?2 || '%') DESC, position LIMIT ?3 OFFSET ?4");
  // The numbered parameters let the text be bound once although the query uses it several times.
  // One row more than the limit is requested to learn whether another page exists.
  st.bindAll(kind, q, limit + 1, offset);
  json items = json::array();
  while (st.step()) items.push_back({{"code", st.text(0)}, {"description", st.text(1)}});
  // With a limit of 15 the query may return 16 rows; the sixteenth proves there is more and is
  // dropped from the page.
  bool hasMore = static_cast<std::int64_t>(items.size()) > limit;
  if (hasMore) items.erase(items.end() - 1);
  // Stays null when no source is recorded for this kind; the items are returned all the same.
  json source = nullptr;
  auto src = c.db.prepare("SELECT published_at, workbook_version FROM sat_catalog_source WHERE kind = ?");
  src.bindAll(kind);
  if (src.step()) source = {{"publishedAt", api::toJsonOrNull(src.optText(0))}, {"workbookVersion", src.text(1)}};
  return api::ok({{"data", {{"items", items}, {"hasMore", hasMore}, {"source", source}}}});
}

// ---- fiscal documents -------------------------------------------------------------------

struct StoredDocument {
  // The field order is part of the contract: readDocument() and issue() fill this struct by
  // position, so a field added or moved here must be changed in both.
  std::string id, saleId, status;
  // A successful issue sets fiscalUuid, xml and model together; a failed one sets errorMessage
  // instead. The last three are filled by cancel().
  std::optional<std::string> fiscalUuid, errorMessage, xml, model, reason, replacement, cancelledAt;
  std::string createdAt, updatedAt;
};

// Ends with the FROM clause, so callers append their WHERE directly. The column order must match
// the indexes in readDocument().
constexpr const char* kDocumentColumns =
    "id, sale_id, status, fiscal_uuid, error_message, xml, model, cancellation_reason, replacement_uuid, "
    "cancelled_at, created_at, updated_at FROM fiscal_documents";

// Columns 3 to 9 can be NULL and are read with optText; the others are read as plain text.
StoredDocument readDocument(db::Stmt& st) {
  return StoredDocument{st.text(0),    st.text(1),    st.text(2),    st.optText(3), st.optText(4), st.optText(5),
                        st.optText(6), st.optText(7), st.optText(8), st.optText(9), st.text(10),   st.text(11)};
}

// The column name is joined into the SQL text and must therefore be a literal from this code,
// never request data. The value is bound as a parameter.
std::optional<StoredDocument> findDocument(db::Connection& db, const std::string& orgId, const char* column,
                                           const std::string& value) {
  auto st = db.prepare(std::string("SELECT ") + kDocumentColumns + " WHERE org_id = ? AND " + column + " = ?");
  st.bindAll(orgId, value);
  if (!st.step()) return std::nullopt;
  return readDocument(st);
}

// The files themselves are not sent, just whether they exist. The replayed flag tells the client
// that the answer repeats an earlier operation and that nothing was changed this time.
json documentJson(const StoredDocument& d, bool replayed) {
  json out{{"id", d.id},
           {"saleId", d.saleId},
           {"status", d.status},
           {"fiscalUuid", api::toJsonOrNull(d.fiscalUuid)},
           {"xmlAvailable", d.xml.has_value()},
           {"pdfAvailable", d.model.has_value()},
           {"cancellationReason", api::toJsonOrNull(d.reason)},
           {"replacementUuid", api::toJsonOrNull(d.replacement)},
           {"cancelledAt", api::toJsonOrNull(d.cancelledAt)},
           {"createdAt", d.createdAt},
           {"updatedAt", d.updatedAt},
           {"replayed", replayed}};
  // Left out when there is no error, unlike the other optional values, which appear as null.
  if (d.errorMessage) out["errorMessage"] = *d.errorMessage;
  return out;
}

// Mexico City keeps UTC−6 all year since 2022; the CFDI's date is the issuer's local time.
std::string localIssueTime() {
  // The shift is 21,600,000 milliseconds, so 02:15:30 UTC becomes 20:15:30 of the day before.
  // Keeping 19 characters cuts the text after the seconds and drops the UTC mark, which would be
  // false for a shifted time.
  std::string utc = clock::isoFromMillis(clock::nowMillis() - 6LL * 3600 * 1000);
  return utc.substr(0, 19);
}

// A line sold in a presentation takes the presentation's unit; otherwise the unit comes from the
// product behind the variant.
std::string unitCodeOf(db::Connection& db, const json& line) {
  auto st = line["presentationId"].is_null()
                ? db.prepare(
                      "SELECT u.code FROM variants v JOIN products p ON p.id = v.product_id "
                      "JOIN units u ON u.id = p.unit_id WHERE v.id = ?")
                : db.prepare("SELECT u.code FROM presentations pr JOIN units u ON u.id = pr.unit_id WHERE pr.id = ?");
  // The bound id has to follow the same choice as the query above: a variant id for the first one,
  // a presentation id for the second.
  st.bindAll(line["presentationId"].is_null() ? line["variantId"].get<std::string>()
                                              : line["presentationId"].get<std::string>());
  // Without a matching unit the line falls back to H87, the code for a piece, in line with the
  // "Pieza" default in buildDocument().
  return st.step() ? st.text(0) : "H87";
}

// The profile belongs to the product while a sale line carries a variant, hence the join.
std::optional<json> productProfileOf(db::Connection& db, const std::string& variantId) {
  return storedDoc(db,
                   "SELECT f.doc FROM variants v JOIN product_fiscal f ON f.product_id = v.product_id WHERE v.id = ?",
                   variantId);
}

// Text that does not parse counts as zero, but a JSON value that is not a string throws, so
// amounts must be recorded as strings.
dec::Fixed fixedOf(const json& text) { return dec::parse(text.get<std::string>()).value_or(0); }

// The CFDI's content from the sale as recorded, the issuer's configuration and the receiver.
cfdi::Document buildDocument(db::Connection& db, const json& sale, const json& config, const json& receiver) {
  cfdi::Document d;
  // The fiscal UUID is generated here on each call, so a retry after a failure gets a new one
  // while the document id stays the same.
  d.fiscalUuid = crypto::uuid4();
  for (char& ch : d.fiscalUuid) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  d.series = "F";
  // A sale without a folio uses the first eight characters of its id.
  d.folio = sale["folio"].is_string() ? sale["folio"].get<std::string>() : sale["id"].get<std::string>().substr(0, 8);
  d.issuedAt = localIssueTime();
  // Filled by position: RFC, name, regime, postal code and CFDI use. The issuer has no use to
  // declare, so its last value is empty.
  d.issuer = {config["rfc"], config["legalName"], config["taxRegimeCode"], config["fiscalPostalCode"], ""};
  d.receiver = {receiver["rfc"], receiver["legalName"], receiver["taxRegimeCode"], receiver["fiscalPostalCode"],
                receiver["cfdiUseCode"]};

  std::vector<cfdi::SaleLineAmounts> amounts;
  for (const auto& line : sale["lines"]) {
    auto profile = productProfileOf(db, line["variantId"]);
    dec::Fixed tax = fixedOf(line["taxAmount"]);
    cfdi::Concept k;
    // A product without a profile can still be invoiced: it gets this code and, further down, tax
    // object 02.
    k.productServiceCode = profile ? (*profile)["productServiceCode"].get<std::string>() : "01010101";
    // The profile's unit describes the product itself, so a line sold in a presentation ignores it
    // and looks up its own unit.
    k.unitCode =
        profile && line["presentationId"].is_null() ? (*profile)["unitCode"].get<std::string>() : unitCodeOf(db, line);
    k.unitName = line["unitName"].is_string() ? line["unitName"].get<std::string>() : "Pieza";
    std::string variant = line["variantName"].is_string() ? line["variantName"].get<std::string>() : "";
    k.description = line["productName"].get<std::string>();
    // A variant named Azul of the product Camisa reads "Camisa · Azul"; the two placeholder names
    // would add nothing and are left out.
    if (!variant.empty() && variant != "Default" && variant != "Única") k.description += " · " + variant;
    k.quantity = fixedOf(line["quantity"]);
    // A line that carried tax is an object of tax whatever its profile says.
    k.taxObject = profile && tax == 0 ? (*profile)["taxObjectCode"].get<std::string>() : "02";
    // With tax object 01 the tax stays unset. That happens when the profile says 01 and the line
    // carried no tax.
    if (k.taxObject != "01")
      k.tax = cfdi::Tax{line["taxTreatment"] == "exempt", static_cast<long>(fixedOf(line["taxRate"]) * 100)};
    d.concepts.push_back(k);
    // Pushed in step with the concepts, so the amounts and the concepts share the same order and
    // length.
    amounts.push_back({fixedOf(line["taxableBaseAmount"]), tax});
  }
  d.amounts = cfdi::documentAmounts(amounts, fixedOf(sale["total"]), fixedOf(sale["taxTotal"]));

  // The form of the largest payment; a sale left on the customer's account is paid later (PPD).
  std::string method = "cash";
  // Starting below zero lets even a payment of 0 set the method, and the strict comparison keeps
  // the first of two equal payments. With cash 50 and card 150 the card wins; a sale without
  // payments stays at cash.
  dec::Fixed largest = -1;
  for (const auto& p : sale["payments"])
    if (fixedOf(p["amount"]) > largest) largest = fixedOf(p["amount"]), method = p["method"];
  // Form and method must agree: customer credit gives 99 with PPD, and other methods give their
  // own form with PUE.
  d.paymentForm = method == "customer_credit" ? "99" : cfdi::paymentFormOf(method);
  d.paymentMethod = method == "customer_credit" ? "PPD" : "PUE";
  // The seal is a SHA-256 digest of the UUID, both RFCs and the total, not a certificate
  // signature. It has to come after the amounts are computed, since the total is part of its
  // input.
  d.seal = crypto::sha256Hex(d.fiscalUuid + "|" + d.issuer.rfc + "|" + d.receiver.rfc + "|" +
                             cfdi::centsText(d.amounts.total));
  return d;
}

// Uses up one armed failure. A stored 3 becomes 2, and a stored 1 removes the row so the next
// issue goes through. It runs in the caller's transaction, so the countdown is committed together
// with the failed document.
bool takeDemoFailure(db::Connection& db) {
  auto st = db.prepare("SELECT value FROM settings WHERE key = ?");
  st.bindAll(kFailNextKey);
  if (!st.step()) return false;
  int left = std::stoi(st.text(0)) - 1;
  if (left <= 0)
    db.run("DELETE FROM settings WHERE key = ?", kFailNextKey);
  else
    db.run("UPDATE settings SET value = ? WHERE key = ?", std::to_string(left), kFailNextKey);
  return true;
}

// The checks that refuse the request itself: nothing is recorded under the key, so the
// same key can be sent again once the data is put right.
std::pair<json, json> checkIssuable(api::Ctx& c, const json& sale, const std::string& retriedId) {
  std::string status = sale["status"];
  if (status == "cancelled") api::fail(409, "sale_cancelled", "La venta está cancelada; no se puede facturar.");
  if (status != "completed")
    api::fail(409, "sale_not_completed", "La venta aún no se ha cobrado; no se puede facturar.");
  // Cancelled and failed documents do not block a new invoice. The query runs inside the
  // transaction of issue(), so the check and the later insert belong together.
  auto st = c.db.prepare(
      "SELECT fiscal_uuid FROM fiscal_documents WHERE org_id = ? AND sale_id = ? AND id <> ? "
      "AND status NOT IN ('cancelled', 'issue_failed')");
  st.bindAll(c.orgId(), sale["id"].get<std::string>(), retriedId);
  // A blocking document without a fiscal UUID is described as "en proceso" in the message.
  if (st.step())
    api::fail(409, "sale_already_invoiced",
              "La venta ya tiene una factura vigente (folio fiscal " + st.optText(0).value_or("en proceso") +
                  "). Cancélala antes de emitir otra.");
  if (sale["customerId"].is_null()) refuse("Asigna un cliente a la venta para facturarla.");
  auto config = loadConfig(c.db, c.orgId());
  // A missing configuration and a disabled one are refused alike, and the order of the test keeps
  // the second half from reading an empty optional.
  if (!config || !(*config)["enabled"].get<bool>())
    refuse("La facturación no está habilitada. Configúrala en Ajustes → Facturación.");
  // The fake provider needs no credentials; sw needs at least one kind on record.
  if ((*config)["provider"] == "sw" && credentialKinds(c.db, c.orgId()).empty())
    refuse("Faltan los certificados del proveedor de facturación. Solicítalos al administrador.");
  auto receiver =
      storedDoc(c.db, "SELECT doc FROM customer_fiscal WHERE customer_id = ?", sale["customerId"].get<std::string>());
  if (!receiver) refuse("El cliente no tiene datos fiscales. Captúralos en Clientes → Datos fiscales.");
  // The saved profile passes the same rules again at the moment of issue, so it is judged by the
  // catalog as it stands now.
  checkReceiver((*receiver)["rfc"], (*receiver)["taxRegimeCode"], (*receiver)["cfdiUseCode"]);
  return {*config, *receiver};
}

// A sale of another organization answers the same 404 as one that does not exist.
json loadSaleDoc(api::Ctx& c, const std::string& saleId) {
  auto st = c.db.prepare("SELECT doc FROM sales WHERE org_id = ? AND id = ?");
  st.bindAll(c.orgId(), saleId);
  if (!st.step()) api::notFound("No encontramos la venta.");
  return json::parse(st.text(0));
}

api::Reply issue(api::Ctx& c) {
  c.require("fiscal.issue");
  json body = c.body();
  api::Fields f(body);
  f.strict({"saleId", "idempotencyKey"});
  std::string saleId = f.uuid("saleId"), key = f.uuid("idempotencyKey");
  // Opened before the key is looked up, so the lookup, the checks, the demo countdown and the
  // write form one unit. Replays and refusals leave without reaching the commit.
  db::Transaction tx(c.db, true);
  auto earlier = findDocument(c.db, c.orgId(), "idempotency_key", key);
  if (earlier && earlier->saleId != saleId)
    api::fail(409, "idempotency_conflict", "La clave de la operación ya se usó para otra venta.");
  // The same key answers what it already did, except after a failed issue: stamping is
  // attempted again under that key, since a later attempt may succeed.
  if (earlier && earlier->status != "issue_failed") return api::ok({{"data", documentJson(*earlier, true)}});

  json sale = loadSaleDoc(c, saleId);
  // Reusing the id on a retry is what makes the insert below hit its ON CONFLICT(id) branch and
  // update the failed row instead of adding another.
  std::string id = earlier ? earlier->id : crypto::uuid4();
  auto [config, receiver] = checkIssuable(c, sale, id);
  std::string now = clock::nowIso();
  // The seven empty values are the optional fields, from fiscalUuid to cancelledAt. A retry keeps
  // the first creation time and moves only updatedAt.
  StoredDocument d{id, saleId, "issued", {}, {}, {}, {}, {}, {}, {}, earlier ? earlier->createdAt : now, now};
  // Comes after checkIssuable(), so a refused request does not use up an armed failure.
  if (takeDemoFailure(c.db)) {
    // The failure is saved and committed like a result, and the reply is still a success code.
    // Clients have to read status to notice it, and can then send the same key again.
    d.status = "issue_failed";
    d.errorMessage = kDemoFailure;
  } else {
    cfdi::Document doc = buildDocument(c.db, sale, config, receiver);
    d.fiscalUuid = doc.fiscalUuid;
    // Both forms are produced from the same doc at issue time, so later changes to the
    // configuration or the customer do not alter them.
    d.xml = cfdi::toXml(doc);
    d.model = cfdi::toJson(doc).dump();
  }
  // attempts starts at 1 and grows by one with each retry. The update also overwrites
  // error_message, so a retry that succeeds clears the old error with NULL.
  c.db.run(
      "INSERT INTO fiscal_documents(id, org_id, sale_id, idempotency_key, status, fiscal_uuid, error_message, "
      "attempts, "
      "xml, model, created_at, updated_at) VALUES(?,?,?,?,?,?,?,1,?,?,?,?) ON CONFLICT(id) DO UPDATE SET "
      "status = excluded.status, fiscal_uuid = excluded.fiscal_uuid, error_message = excluded.error_message, "
      "attempts = attempts + 1, xml = excluded.xml, model = excluded.model, updated_at = excluded.updated_at",
      d.id, c.orgId(), saleId, key, d.status, d.fiscalUuid, d.errorMessage, d.xml, d.model, d.createdAt, d.updatedAt);
  tx.commit();
  json out = documentJson(d, false);
  // The first attempt under a key answers 201, even if it failed; a retry updates an existing
  // document and answers 200.
  return earlier ? api::ok({{"data", out}}) : api::created({{"data", out}});
}

api::Reply listForSale(api::Ctx& c) {
  requireAny(c, {"fiscal.issue", "fiscal.view", "fiscal.download", "fiscal.cancel"});
  // Called for its 404 alone; the sale it returns is not used. Without it an unknown sale would
  // answer an empty list.
  loadSaleDoc(c, c.param("saleId"));
  auto st = c.db.prepare(std::string("SELECT ") + kDocumentColumns + " WHERE org_id = ? AND sale_id = ? ORDER BY seq");
  st.bindAll(c.orgId(), c.param("saleId"));
  json rows = json::array();
  while (st.step()) rows.push_back(documentJson(readDocument(st), false));
  return api::ok({{"data", rows}});
}

api::Reply cancel(api::Ctx& c) {
  c.require("fiscal.cancel");
  json body = c.body();
  api::Fields f(body);
  f.strict({"reason", "replacementUuid"});
  std::string reason = f.oneOf("reason", {"01", "02", "03", "04"});
  auto replacement = f.optUuid("replacementUuid");
  // Reason 01 and a replacement go together: either one without the other is refused before the
  // database is touched.
  if (reason == "01" && !replacement) refuse("El motivo 01 requiere CFDI sustituto.");
  if (reason != "01" && replacement) refuse("Sólo el motivo 01 admite CFDI sustituto.");
  db::Transaction tx(c.db, true);
  auto d = findDocument(c.db, c.orgId(), "id", c.param("documentId"));
  if (!d) api::notFound("No encontramos el comprobante.");
  // Repeating the same cancellation is answered as a replay. After a cancellation with 02, sending
  // 02 again succeeds, while sending 03 falls to the check below and gets a 409.
  if (d->status == "cancelled" && d->reason == reason && d->replacement == replacement)
    return api::ok({{"data", documentJson(*d, true)}});
  if (d->status != "issued") api::fail(409, "not_issued", "Sólo se puede cancelar un CFDI emitido.");
  d->status = "cancelled";
  d->reason = reason;
  d->replacement = replacement;
  // One clock reading serves both fields, so the two times are equal for a cancellation.
  d->cancelledAt = d->updatedAt = clock::nowIso();
  // The update goes by id alone because findDocument() has already limited the row to this
  // organization. The xml and model columns are untouched, so a cancelled document can still be
  // downloaded.
  c.db.run(
      "UPDATE fiscal_documents SET status = ?, cancellation_reason = ?, replacement_uuid = ?, cancelled_at = ?, "
      "updated_at = ? WHERE id = ?",
      d->status, reason, replacement, d->cancelledAt, d->updatedAt, d->id);
  tx.commit();
  return api::ok({{"data", documentJson(*d, false)}});
}

api::Reply download(api::Ctx& c, bool xml) {
  c.require("fiscal.download");
  auto d = findDocument(c.db, c.orgId(), "id", c.param("documentId"));
  if (!d) api::notFound("No encontramos el comprobante.");
  // A failed issue has neither file, so it is told apart here from a document that does not exist.
  if (!d->xml || !d->model) api::notFound("El comprobante aún no tiene archivos.");
  api::Reply reply;
  if (xml) {
    reply.raw = *d->xml;
    reply.contentType = "application/xml; charset=utf-8";
  } else {
    // The PDF is drawn on each request from the stored model, so it can show a later cancellation.
    // The XML above is returned exactly as it was saved at issue.
    reply.raw = cfdi::toPdf(cfdi::fromJson(json::parse(*d->model)), d->status == "cancelled");
    reply.contentType = "application/pdf";
  }
  c.res.set_header("Content-Disposition", "attachment; filename=\"cfdi-" + d->id + (xml ? ".xml" : ".pdf") + "\"");
  return reply;
}

}  // namespace

void fiscal(http::Router& r, App& app) {
  r.add("GET", route("/fiscal/config"), Access::Org, getConfig);
  r.add("PUT", route("/fiscal/config"), Access::Org, saveConfig);
  r.add("GET", route("/customers/:customerId/fiscal"), Access::Org, [](api::Ctx& c) {
    requireAny(c, {"fiscal.issue", "fiscal.view"});
    requireCustomer(c);
    // This query does not filter by organization, so requireCustomer() has to run first. A
    // customer without a profile answers null, not a 404.
    auto p = storedDoc(c.db, "SELECT doc FROM customer_fiscal WHERE customer_id = ?", c.param("customerId"));
    return api::ok({{"data", p ? *p : json(nullptr)}});
  });
  r.add("PUT", route("/customers/:customerId/fiscal"), Access::Org, saveCustomerProfile);
  r.add("GET", route("/products/:productId/fiscal"), Access::Org, [](api::Ctx& c) {
    requireAny(c, {"fiscal.view", "fiscal.manage"});
    requireProduct(c);
    auto p = storedDoc(c.db, "SELECT doc FROM product_fiscal WHERE product_id = ?", c.param("productId"));
    return api::ok({{"data", p ? *p : json(nullptr)}});
  });
  r.add("PUT", route("/products/:productId/fiscal"), Access::Org, saveProductProfile);
  r.add("GET", route("/fiscal/sat-catalog"), Access::Org, searchCatalog);
  r.add("POST", route("/fiscal/documents"), Access::Org, issue);
  r.add("GET", route("/sales/:saleId/fiscal-documents"), Access::Org, listForSale);
  r.add("POST", route("/fiscal/documents/:documentId/cancel"), Access::Org, cancel);
  r.add("GET", route("/fiscal/documents/:documentId/xml"), Access::Org, [](api::Ctx& c) { return download(c, true); });
  r.add("GET", route("/fiscal/documents/:documentId/pdf"), Access::Org, [](api::Ctx& c) { return download(c, false); });
  // The routes below exist only when faults are enabled, so an ordinary route must be registered
  // above this line.
  if (!app.options().faults) return;
  // Test-only: the next `count` issues fail as a provider outage would, so a retry can be shown.
  r.add("POST", "/__sandbox/fiscal/fail-next", Access::Public, [](api::Ctx& c) {
    json body = c.body();
    api::Fields f(body);
    f.strict({"count"});
    int count = static_cast<int>(f.optInteger("count", 1, 100).value_or(1));
    // Arming again replaces the count instead of adding to it: 3 followed by 2 leaves two
    // failures.
    c.db.run("INSERT INTO settings VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", kFailNextKey,
             std::to_string(count));
    return api::ok({{"armed", true}, {"count", count}});
  });
  r.add("DELETE", "/__sandbox/fiscal/fail-next", Access::Public, [](api::Ctx& c) {
    // Failures still pending are dropped, and the answer is the same when none were armed.
    c.db.run("DELETE FROM settings WHERE key = ?", kFailNextKey);
    return api::ok({{"cleared", true}});
  });
}

}  // namespace veskar::routes
