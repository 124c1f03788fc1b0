// The catalog as a spreadsheet: the .xlsx export and the two-step import (analysis, then the
// reviewed confirmation).
#include "domain/import_analysis.h"
#include "domain/import_apply.h"
#include "domain/product_export.h"
#include "files/spreadsheet.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

const char* kXlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

struct Upload {
  std::string name, bytes;
};

// Returns the file's name along with its bytes, since the name is needed to read the spreadsheet
// and to label its kind. The part is a local copy, so its content can be moved out.
Upload uploadedFile(const api::Ctx& c) {
  if (!c.req.is_multipart_form_data() || !c.req.has_file("file"))
    api::fail(422, "file_missing", "Adjunta el archivo del catálogo (.xlsx, .xls, .csv o .tsv).");
  auto part = c.req.get_file_value("file");
  if (part.content.size() > files::kMaxFileBytes)
    api::fail(413, "file_too_large", "El archivo supera el límite de 10 MB. Divídelo en archivos más pequeños.");
  return {part.filename, std::move(part.content)};
}

// A missing part gives JSON null and not an error, which leaves the decision to the caller:
// analyzeImport accepts a null mapping, while confirmImport refuses a null review. Exceptions are
// turned off in the parser, so bad text comes back as discarded and becomes a 422.
json jsonPart(const api::Ctx& c, const char* name, const char* label) {
  if (!c.req.has_file(name)) return nullptr;
  json parsed = json::parse(c.req.get_file_value(name).content, nullptr, false);
  if (parsed.is_discarded()) api::fail(422, "invalid_part", std::string(label) + " no es un JSON válido.");
  return parsed;
}

// Goes by the extension alone, ignoring case: "lista.XLSX" gives "Excel". A name without a dot, or
// with another extension, is labelled "CSV".
std::string kindLabel(const std::string& fileName) {
  auto dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? "" : fileName.substr(dot + 1);
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == "xlsx" ? "Excel" : ext == "xls" ? "Excel 97-2003" : ext == "tsv" ? "TSV" : "CSV";
}

// Reads and analyses the upload; the same file and mapping always give the same import id.
domain::importing::Analysis analyzeUpload(api::Ctx& c, const Upload& file, const json& mapping) {
  auto read = files::readSpreadsheet(file.name, file.bytes);
  if (auto* error = std::get_if<files::ReadError>(&read)) api::fail(422, "invalid_file", error->message);
  // The hash covers the mapping as well as the bytes, so changing either one gives another id.
  // That lets confirmImport detect a different file without the analysis having been stored.
  std::string id = "imp_" + crypto::sha256Hex(mapping.dump() + "\n" + file.bytes).substr(0, 40);
  return domain::importing::analyze(c.db, c.orgId(), std::get<files::Sheet>(read), kindLabel(file.name), mapping, id);
}

api::Reply exportProducts(api::Ctx& c) {
  c.require("products.manage");
  auto bytes = domain::exportCatalog(c.db, c.orgId());
  if (!bytes) api::fail(500, "export_failed", "No pudimos preparar el archivo del catálogo. Intenta de nuevo.");
  // The first ten characters of an ISO timestamp are the date, which goes into the download name.
  std::string day = clock::nowIso().substr(0, 10);
  c.res.set_header("Content-Disposition", "attachment; filename=\"VESKAR_catalogo_" + day + ".xlsx\"");
  return api::Reply{200, nullptr, std::move(*bytes), kXlsxType};
}

// The client gets the analysis with its import id and has to send the same file again to confirm;
// this handler saves nothing itself.
api::Reply analyzeImport(api::Ctx& c) {
  c.require("products.manage");
  json mapping = jsonPart(c, "mapping", "La asignación de columnas");
  Upload file = uploadedFile(c);
  return api::ok({{"data", domain::importing::analysisJson(analyzeUpload(c, file, mapping))}});
}

// Repeats the analysis on the file sent again, compares ids and only then applies the review. The
// rows the user reviewed therefore always refer to the same content and column mapping.
api::Reply confirmImport(api::Ctx& c) {
  c.require("products.manage");
  json review = jsonPart(c, "review", "La revisión");
  if (!review.is_object()) api::fail(422, "review_missing", "Falta la revisión de la importación.");
  api::Fields f(review);
  f.strict({"sourceImportId", "warehouseId", "rows", "mapping"});
  std::string importId = f.str("sourceImportId", 1, 200);
  auto warehouseId = f.optUuid("warehouseId");
  // Called for its check alone: rows must be an array within the row limit. The result is dropped
  // because applyReview receives the whole review.
  f.array("rows", 0, files::kMaxRows);
  Upload file = uploadedFile(c);
  // A review without a mapping uses null, just as analyzeImport does when the part is missing;
  // otherwise the ids would differ for the same file.
  auto analysis = analyzeUpload(c, file, review.contains("mapping") ? review["mapping"] : json(nullptr));
  if (analysis.sourceImportId != importId)
    api::fail(422, "import_mismatch", "El archivo no corresponde al análisis revisado. Vuelve a analizarlo.");
  // Initial stock is optional, and choosing a warehouse for it asks for more: the inventory
  // permission, an active warehouse of this organization and access to its branch.
  if (warehouseId) {
    c.require("inventory.adjust");
    auto st = c.db.prepare("SELECT branch_id FROM warehouses WHERE id = ? AND org_id = ? AND status = 'active'");
    st.bindAll(*warehouseId, c.orgId());
    if (!st.step()) api::fail(422, "invalid_warehouse", "El almacén para el stock inicial no existe.");
    c.requireBranch(st.text(0));
  }
  // Opened after the file has been read and checked, so that slow work doesn't happen inside the
  // transaction. All the changes are committed together.
  db::Transaction tx(c.db, true);
  json result =
      domain::importing::applyReview(c.db, {c.orgId(), c.me().id, c.me().displayName}, analysis, review, warehouseId);
  tx.commit();
  return api::ok({{"data", result}});
}

}  // namespace

void productFiles(http::Router& r, App&) {
  r.add("GET", route("/products/export"), Access::Org, exportProducts);
  r.add("POST", route("/products/import/analyze"), Access::Org, analyzeImport);
  r.add("POST", route("/products/import/confirm"), Access::Org, confirmImport);
}

}  // namespace veskar::routes
