// Services proposed from a file (a spreadsheet, a text file, or a photo or PDF of a printed
// price list read by OCR), reviewed by the person and only then created.
#include "app/app.h"
#include "domain/import_text.h"
#include "domain/product_write.h"
#include "files/spreadsheet.h"
#include "help/document_text.h"
#include "help/service_rows.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

struct Upload {
  std::string name, bytes;
};

// The first step of both routes. A request that is not multipart or lacks the `file` part answers
// 422. A file over kMaxFileBytes answers 413, and one of exactly that size passes.
Upload uploaded(const api::Ctx& c) {
  if (!c.req.is_multipart_form_data() || !c.req.has_file("file"))
    api::fail(422, "file_missing", "Adjunta el listado de servicios.");
  auto part = c.req.get_file_value("file");
  if (part.content.size() > files::kMaxFileBytes)
    api::fail(413, "file_too_large", "El archivo supera el límite de 10 MB.");
  return {part.filename, std::move(part.content)};
}

// Looks at the ending of the folded name, and something must come before the extension. A folded
// name of "a.csv" passes because 5 > 4, while ".csv" alone does not.
bool isSheetName(const std::string& name) {
  std::string folded = domain::importing::foldKey(name);
  for (const char* ext : {".csv", ".tsv", ".xlsx", ".xls"})
    if (folded.size() > std::string(ext).size() &&
        folded.compare(folded.size() - std::string(ext).size(), std::string::npos, ext) == 0)
      return true;
  return false;
}

// Depends on the bytes alone, so renaming the file keeps the id and changing its content gives
// another. The result is 44 characters, "svc_" plus 40 hex digits, within the 100 that confirm
// accepts.
std::string importId(const Upload& file) { return "svc_" + crypto::sha256Hex(file.bytes).substr(0, 40); }

// The file's name picks the reader: spreadsheet names go to the sheet reader and everything else
// goes through text extraction. Both paths turn a reading failure into a 422 that carries the
// reader's own message.
std::vector<help::ServiceRow> readRows(const Upload& file) {
  if (isSheetName(file.name)) {
    auto read = files::readSpreadsheet(file.name, file.bytes);
    // The error has to be ruled out first, since std::get on a variant holding the other type
    // throws.
    if (auto* error = std::get_if<files::ReadError>(&read)) api::fail(422, "invalid_file", error->message);
    auto rows = help::rowsFromSheet(std::get<files::Sheet>(read));
    if (rows.error) api::fail(422, "invalid_file", *rows.error);
    return rows.rows;
  }
  auto text = help::documentText(file.name, file.bytes);
  if (auto* error = std::get_if<help::TextError>(&text)) api::fail(422, "invalid_file", error->message);
  return help::rowsFromText(std::get<std::string>(text));
}

// Stores nothing. The reply holds the proposed rows and the id of the file's content, which the
// client sends back with its review and the same file.
api::Reply analyze(api::Ctx& c) {
  c.require("products.manage");
  Upload file = uploaded(c);
  auto rows = readRows(file);
  json out = json::array();
  // A value the reader did not find goes out as null, so each row has the same keys. Rows start as
  // included, and the person unticks what should not be created.
  for (const auto& r : rows)
    out.push_back({{"sourceRow", r.sourceRow},
                   {"name", r.name},
                   {"description", api::toJsonOrNull(r.description)},
                   {"price", api::toJsonOrNull(r.price)},
                   {"durationMinutes", r.durationMinutes ? json(*r.durationMinutes) : json(nullptr)},
                   {"category", api::toJsonOrNull(r.category)},
                   {"include", true},
                   {"confidence", r.review ? "review" : "direct"}});
  return api::ok({{"data", {{"sourceImportId", importId(file)}, {"fileName", file.name}, {"rows", out}}}});
}

// Whether a service of that name (compared without case or accents) already exists.
bool serviceExists(api::Ctx& c, const std::string& name) {
  // An inactive service or a product of another kind does not count as a match. Folding happens
  // here rather than in SQL, so the active names are read one by one until one matches, and
  // confirm repeats that for each row that passes its checks.
  auto st =
      c.db.prepare("SELECT name FROM products WHERE org_id = ? AND catalog_kind = 'service' AND status = 'active'");
  st.bindAll(c.orgId());
  std::string key = domain::importing::foldKey(name);
  while (st.step())
    if (domain::importing::foldKey(st.text(0)) == key) return true;
  return false;
}

std::string serviceUnit(api::Ctx& c) {
  // The comparison `code = 'E48'` yields 1 or 0, so an active unit with that code wins whatever
  // its position. With E48 at position 3 and another unit at 0, E48 is taken; without it, the
  // lowest position is.
  auto st = c.db.prepare(
      "SELECT id FROM units WHERE org_id = ? AND status = 'active' ORDER BY code = 'E48' DESC, position LIMIT 1");
  st.bindAll(c.orgId());
  if (!st.step()) api::fail(409, "conflict", "El negocio no tiene unidades para crear servicios.");
  return st.text(0);
}

api::Reply confirm(api::Ctx& c) {
  c.require("products.manage");
  Upload file = uploaded(c);
  if (!c.req.has_file("review")) api::fail(422, "validation_error", "Falta la revisión de los servicios.");
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an object and
  // so ends in the 422 below.
  json review = json::parse(c.req.get_file_value("review").content, nullptr, false);
  if (!review.is_object()) api::fail(422, "validation_error", "La revisión no es un JSON válido.");
  api::Fields f(review);
  f.strict({"sourceImportId", "rows"});
  // The id is worked out again from the bytes sent now, which ties the review to the file that was
  // analyzed. The file is not read into rows a second time: what gets created comes from the
  // review.
  if (f.str("sourceImportId", 1, 100) != importId(file))
    api::fail(409, "conflict", "El archivo no coincide con el análisis. Analízalo de nuevo.");
  const json& rows = f.array("rows", 1, files::kMaxRows);

  // Covers the lookups and every row's writes. A row with a mistake is reported and passed over
  // while the others are still committed, but an exception leaves before the commit and none of
  // the services stay.
  db::Transaction tx(c.db, true);
  // The default list comes first, then the lowest position. With no active list `listId` is empty
  // and the services are written without a price entry.
  auto priceList = c.db.prepare(
      "SELECT id FROM price_lists WHERE org_id = ? AND status = 'active' ORDER BY is_default DESC, position LIMIT 1");
  priceList.bindAll(c.orgId());
  std::optional<std::string> listId = priceList.step() ? std::optional(priceList.text(0)) : std::nullopt;
  std::string unit = serviceUnit(c), now = clock::nowIso();
  // A row that ends in `errors` is in none of the three counts. Of five rows with one unticked,
  // one already in the catalog and one with a bad price, the reply says created 2, skipped 1,
  // replayed 1, plus one error.
  int created = 0, replayed = 0, skipped = 0;
  json errors = json::array(), warnings = json::array();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    std::string label = "Fila " + std::to_string(row.value("sourceRow", static_cast<int>(i + 1)));
    // A row without `include` counts as unticked, so creating a service takes an explicit true.
    if (!row.is_object() || !row.value("include", false)) {
      ++skipped;
      continue;
    }
    // Collapsed before the checks, so the length test, the duplicate test and the stored name all
    // use the same text.
    std::string name = domain::importing::collapse(row.value("name", ""));
    if (name.empty() || name.size() > 200) {
      errors.push_back(label + ": el nombre es obligatorio (máximo 200 caracteres).");
      continue;
    }
    std::optional<dec::Fixed> price;
    if (row.contains("price") && !row["price"].is_null()) {
      // A price has to arrive as decimal text: a JSON number becomes nullopt and is reported as
      // invalid. Zero is accepted, and null or a missing key means no price at all.
      price = row["price"].is_string() ? dec::parse(row["price"].get<std::string>()) : std::nullopt;
      if (!price || *price < 0) {
        errors.push_back(label + ": el precio no es válido.");
        continue;
      }
    }
    std::optional<long> minutes;
    if (row.contains("durationMinutes") && !row["durationMinutes"].is_null()) {
      // The type is tested first so that get<long> runs on integers only. Both ends of the range
      // are accepted.
      if (!row["durationMinutes"].is_number_integer() || row["durationMinutes"].get<long>() < 5 ||
          row["durationMinutes"].get<long>() > 1440) {
        errors.push_back(label + ": la duración debe estar entre 5 y 1440 minutos.");
        continue;
      }
      minutes = row["durationMinutes"].get<long>();
    }
    // A service already in the catalog is not made twice (the same list confirmed again).
    if (serviceExists(c, name)) {
      ++replayed;
      continue;
    }
    // The review supplies the name, description and price; the rest is the same for each imported
    // service. Tax is included at 16%, so a listed price of 116.00 stands for 100.00 plus 16.00 of
    // tax.
    json body = {{"name", name},
                 {"unitId", unit},
                 {"catalogKind", "service"},
                 {"trackInventory", false},
                 {"productType", "simple"},
                 {"taxTreatment", "taxable"},
                 {"taxRate", "0.1600"},
                 {"taxIncluded", true},
                 {"prices", json::array()}};
    if (row.contains("description") && row["description"].is_string() && !row["description"].get<std::string>().empty())
      body["description"] = row["description"].get<std::string>().substr(0, 4000);
    if (price && listId) body["prices"].push_back({{"priceListId", *listId}, {"amount", dec::format(*price)}});
    if (!price) warnings.push_back(label + ": " + name + " quedó sin precio.");
    // The row goes through the products' own parsing, checks and writing. A refusal here is not
    // gathered in `errors`: it ends the whole request.
    auto in = domain::products::parse(body);
    domain::products::checkAgainst(c.db, c.orgId(), in, std::nullopt);
    std::string productId = domain::products::write(c.db, c.orgId(), in, std::nullopt);
    // The duration belongs to the booking record of the service's variant, so it can be stored
    // only once the product is written. A service without a duration gets no booking record here.
    if (minutes) {
      auto v = c.db.prepare("SELECT id FROM variants WHERE product_id = ? LIMIT 1");
      v.bindAll(productId);
      if (v.step())
        c.db.run("INSERT OR REPLACE INTO booking_services VALUES(?,?,1,?,0,0,NULL,'active',?)", v.text(0), c.orgId(),
                 static_cast<std::int64_t>(*minutes), now);
    }
    ++created;
  }
  tx.commit();
  return api::ok({{"data",
                   {{"created", created},
                    {"replayed", replayed},
                    {"skipped", skipped},
                    {"errors", errors},
                    {"warnings", warnings}}}});
}

}  // namespace

void serviceImport(http::Router& r, App&) {
  r.add("POST", route("/services/import/analyze"), Access::Org, analyze);
  r.add("POST", route("/services/import/confirm"), Access::Org, confirm);
}

}  // namespace veskar::routes
