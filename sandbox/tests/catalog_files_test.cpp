// Catalog spreadsheets: the readers on small files of each kind (and on bad ones), the export
// read back as an import, and the reviewed confirmation taking effect once.
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/spreadsheet.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VESKAR_SANDBOX_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An .xlsx of `rows` data rows written by libxlsxwriter, as another program would.
std::string bigWorkbook(int rows) {
  auto path = std::filesystem::temp_directory_path() / ("veskar-test-" + crypto::uuid4() + ".xlsx");
  lxw_workbook* book = workbook_new(path.string().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
  worksheet_write_string(ws, 0, 0, "Producto", nullptr);
  worksheet_write_string(ws, 0, 1, "Precio", nullptr);
  for (int r = 1; r <= rows; ++r) {
    worksheet_write_string(ws, static_cast<lxw_row_t>(r), 0, ("Artículo " + std::to_string(r)).c_str(), nullptr);
    worksheet_write_number(ws, static_cast<lxw_row_t>(r), 1, 10 + r % 7, nullptr);
  }
  EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

files::Sheet sheetOf(const std::string& name, const std::string& bytes) {
  auto read = files::readSpreadsheet(name, bytes);
  if (auto* e = std::get_if<files::ReadError>(&read)) ADD_FAILURE() << name << ": " << e->message;
  return std::holds_alternative<files::Sheet>(read) ? std::get<files::Sheet>(read) : files::Sheet{};
}

std::string errorOf(const std::string& name, const std::string& bytes) {
  auto read = files::readSpreadsheet(name, bytes);
  return std::holds_alternative<files::ReadError>(read) ? std::get<files::ReadError>(read).message : "";
}

TEST(CatalogFiles, ReadersKeepEveryCellOfEachKind) {
  struct Case {
    const char* file;
    std::size_t row, col;
    const char* cell;
  };
  // file, then one cell that only a correct reader gets right (row 0 is the header).
  const std::vector<Case> cases = {
      {"catalogo_revision.csv", 0, 0, "Producto"},                   // the byte-order mark is not part of it
      {"catalogo_revision.csv", 5, 0, "Taza \"Mañanera\", 350 ml"},  // doubled quotes, a comma inside
      {"catalogo_revision.csv", 5, 5, "1,250.50"},                   // a quoted separator
      {"catalogo_revision.csv", 6, 0, "Mantel de\nlino"},            // a line break inside quotes
      {"catalogo_revision.csv", 7, 0, "Cuaderno rayado"},            // the row after it is still a row
      {"catalogo_latin1.csv", 1, 0, "Café de olla"},                 // Latin-1, separated by ';'
      {"catalogo_latin1.csv", 0, 2, "Categoría"},
      {"catalogo.tsv", 2, 0, "Bolsa\tecológica"},  // a quoted tab
      {"catalogo.tsv", 2, 3, "12"},
      {"catalogo_otro_programa.xlsx", 1, 0, "Galletas María"},  // rich-text runs, phonetic text left out
      {"catalogo_otro_programa.xlsx", 1, 1, "7501234567890"},   // a code stored as a number
      {"catalogo_otro_programa.xlsx", 1, 3, "18.5"},            // float noise rounded to 4 decimals
      {"catalogo_otro_programa.xlsx", 2, 1, "CHO-400"},         // inline and formula strings
      {"catalogo_otro_programa.xlsx", 0, 2, ""},                // a skipped column stays in place
      {"catalogo_legado.xls", 1, 0, "Jabón neutro"},            // Excel 97-2003
      {"catalogo_legado.xls", 1, 2, "18.5"},
      {"catalogo_legado.xls", 150, 1, "ART-150"},
  };
  for (const auto& c : cases) {
    files::Sheet s = sheetOf(c.file, fixture(c.file));
    ASSERT_GT(s.rows.size(), c.row) << c.file;
    const auto& row = s.rows[c.row];
    EXPECT_EQ(c.col < row.size() ? row[c.col] : "", c.cell) << c.file << " row " << c.row << " col " << c.col;
  }
  files::Sheet csv = sheetOf("catalogo_revision.csv", fixture("catalogo_revision.csv"));
  EXPECT_EQ(csv.rows.size(), 10u);
  EXPECT_EQ(csv.lineNumbers[7], 9u);  // the file's own line, after the two-line cell
  files::Sheet xlsx = sheetOf("catalogo_otro_programa.xlsx", fixture("catalogo_otro_programa.xlsx"));
  EXPECT_EQ(xlsx.sheetName, "Inventario");
  EXPECT_EQ(xlsx.lineNumbers, (std::vector<std::size_t>{1, 3, 4}));
}

TEST(CatalogFiles, BadFilesAreRefusedWithTheirReason) {
  std::string manyRows = "Producto,Precio\n";
  for (int i = 0; i < 100000; ++i) manyRows += "Artículo " + std::to_string(i) + ",10\n";
  struct Case {
    std::string name, bytes, says;
  };
  const std::vector<Case> cases = {
      {"vacio.csv", fixture("vacio.csv"), "vacío"},
      {"no_es_excel.xlsx", fixture("no_es_excel.xlsx"), "no es un libro de Excel"},
      {"xml_roto.xlsx", fixture("xml_roto.xlsx"), "dañado"},
      {"catalogo.xls", fixture("catalogo_revision.csv"), "no es un libro de Excel 97-2003"},
      {"catalogo.csv", fixture("catalogo_otro_programa.xlsx"), "es un libro de Excel"},
      {"catalogo.pdf", "%PDF-1.4", ".xlsx, .xls, .csv o .tsv"},
      {"grande.csv", std::string(files::kMaxFileBytes + 1, 'a'), "10 MB"},
      {"muchas.csv", manyRows, "más de 5000 filas"},
      {"muchas.xlsx", bigWorkbook(100000), "más de 5000 filas"},
      {"comillas.csv", "Producto\n\"sin cerrar\n", "comillas sin cerrar"},
      {"solo_espacios.tsv", "\t\n  \n", "no tiene filas"},
  };
  for (const auto& c : cases) {
    std::string message = errorOf(c.name, c.bytes);
    EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": «" << message << "»";
  }
  EXPECT_EQ(sheetOf("justo.xlsx", bigWorkbook(4999)).rows.size(), 5000u);  // the header and 4,999 rows fit
}

class CatalogImport : public SandboxSuite<CatalogImport> {
 protected:
  Response upload(const std::string& tail, const httplib::MultipartFormDataItems& parts) const {
    httplib::Client cli("127.0.0.1", sb().port());
    cli.set_read_timeout(30, 0);
    auto r = cli.Post(orgPath(tail).c_str(), {{"authorization", "Bearer " + ownerToken()}}, parts);
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false)};
  }
  Response analyze(const std::string& name, const std::string& bytes, const std::optional<json>& mapping = {}) const {
    httplib::MultipartFormDataItems parts;
    if (mapping) parts.push_back({"mapping", mapping->dump(), "", "application/json"});
    parts.push_back({"file", bytes, name, "application/octet-stream"});
    return upload("/products/import/analyze", parts);
  }
  Response confirm(const std::string& name, const std::string& bytes, const json& review) const {
    return upload("/products/import/confirm",
                  {{"review", review.dump(), "", "application/json"}, {"file", bytes, name, "text/csv"}});
  }
  std::size_t productCount() const {
    return sb().request("GET", orgPath("/products?limit=100"), std::nullopt, ownerToken()).body["data"].size();
  }
  json productsByCode(const std::string& code) const {
    return sb().request("GET", orgPath("/products?search=" + code), std::nullopt, ownerToken()).body["data"];
  }
  // The review the screen sends when every row keeps its analysed decision.
  static json reviewOf(const json& analysis, const std::optional<std::string>& warehouse) {
    json rows = json::array();
    for (const auto& r : analysis["rows"])
      rows.push_back({{"sourceRow", r["sourceRow"]}, {"decision", r["decision"]}, {"departmentTarget", "category"}});
    return {{"sourceImportId", analysis["sourceImportId"]},
            {"warehouseId", warehouse ? json(*warehouse) : json(nullptr)},
            {"rows", rows}};
  }
  static const json* rowOf(const json& analysis, int sourceRow) {
    for (const auto& r : analysis["rows"])
      if (r["sourceRow"] == sourceRow) return &r;
    return nullptr;
  }
  static bool has(const json& list, const std::string& text) {
    for (const auto& item : list)
      if (item.get<std::string>().find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(CatalogImport, TheExportReadsBackAsTheSameCatalog) {
  httplib::Client cli("127.0.0.1", sb().port());
  auto file = cli.Get(orgPath("/products/export").c_str(), {{"authorization", "Bearer " + ownerToken()}});
  ASSERT_TRUE(file);
  ASSERT_EQ(file->status, 200);
  EXPECT_EQ(file->get_header_value("Content-Type"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_NE(file->get_header_value("Content-Disposition").find("VESKAR_catalogo_"), std::string::npos);

  auto analysis = analyze("VESKAR_catalogo.xlsx", file->body);
  ASSERT_EQ(analysis.status, 200) << analysis.body.dump();
  const json& a = analysis.body["data"];
  EXPECT_EQ(a["sourceSystem"], "VESKAR");
  auto listed = sb().request("GET", orgPath("/products?limit=100"), std::nullopt, ownerToken()).body["data"];
  ASSERT_EQ(a["rows"].size(), listed.size());  // the demo products each have one variant
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const json& row = a["rows"][i];
    EXPECT_EQ(row["productName"], listed[i]["name"]);
    EXPECT_EQ(row["sourceCode"], listed[i]["primaryCode"]);
    EXPECT_EQ(row["price"], listed[i]["defaultPrice"]) << row["productName"];
    // Already in this catalog: every code is reported and nothing is proposed for import.
    EXPECT_EQ(row["decision"], "pending");
  }
  for (const auto& d : a["departmentSuggestions"]) EXPECT_EQ(d["target"], "category");
  EXPECT_EQ(a["summary"]["ready"], 0);
}

TEST_F(CatalogImport, ReviewedRowsAreImportedOnceWithTheirStock) {
  const std::string csv = fixture("catalogo_revision.csv");
  std::size_t before = productCount();
  auto analysis = analyze("catalogo_revision.csv", csv);
  ASSERT_EQ(analysis.status, 200) << analysis.body.dump();
  const json& a = analysis.body["data"];
  EXPECT_EQ(a["sourceSystem"], "CSV");
  EXPECT_EQ(a["summary"]["read"], 9);

  // Rows 2-5: one product "Playera polo" whose Azul M is repeated and priced differently.
  for (int r : {2, 3, 4, 5}) {
    EXPECT_EQ((*rowOf(a, r))["productName"], "Playera polo") << r;
    EXPECT_TRUE(has((*rowOf(a, r))["reasons"], "Precios diferentes")) << r;
  }
  EXPECT_EQ((*rowOf(a, 2))["color"], "Roja");
  EXPECT_EQ((*rowOf(a, 2))["decision"], "import");
  EXPECT_TRUE(has((*rowOf(a, 5))["reasons"], "Combinaciones repetidas"));
  EXPECT_EQ((*rowOf(a, 5))["decision"], "pending");
  EXPECT_EQ((*rowOf(a, 6))["price"], "1250.5000");
  // Rows 9 and 10 share a code; row 11 holds a range of sizes.
  EXPECT_TRUE(has((*rowOf(a, 9))["issues"], "repetido"));
  EXPECT_EQ((*rowOf(a, 10))["decision"], "pending");
  EXPECT_EQ((*rowOf(a, 11))["range"], "22-25");
  EXPECT_EQ((*rowOf(a, 11))["suggestedSizes"], json({"22", "23", "24", "25"}));
  EXPECT_EQ(a["summary"]["proposedProducts"], 3);  // Playera polo, Taza, Mantel

  // The person splits the tennis shoes' stock by size, imports the pencil alone under a new
  // code, and leaves the notebook out.
  json review = reviewOf(a, kBodegaCentro);
  for (auto& r : review["rows"]) {
    if (r["sourceRow"] == 9) r["decision"] = "exclude";
    if (r["sourceRow"] == 10) r["decision"] = "simple", r["sourceCode"] = "LAP-HB";
    if (r["sourceRow"] == 11)
      r["decision"] = "import",
      r["allocations"] = {{{"size", "22"}, {"quantity", "3"}}, {{"size", "24"}, {"quantity", "5"}}};
  }
  auto first = confirm("catalogo_revision.csv", csv, review);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  const json& done = first.body["data"];
  EXPECT_EQ(done["importedProducts"], 5);  // Playera polo, Taza, Mantel, Lápiz, Tenis
  EXPECT_EQ(done["importedVariants"], 8);  // 3 + 1 + 1 + 1 + 2
  EXPECT_EQ(done["pending"], 1);
  EXPECT_EQ(done["excluded"], 1);
  EXPECT_EQ(done["replayed"], 0);
  EXPECT_EQ(done["stockApplied"], "63");  // 4 + 6 + 2 (polo) + 3 (taza) + 40 (lápiz) + 3 + 5 (tenis)
  EXPECT_EQ(productCount(), before + 5);

  auto polo = productsByCode("7509990000028");
  ASSERT_EQ(polo.size(), 1u);
  EXPECT_EQ(polo[0]["variantCount"], 3);
  EXPECT_EQ(polo[0]["categoryName"], "Ropa");
  ASSERT_EQ(productsByCode("LAP-HB").size(), 1u);
  EXPECT_TRUE(productsByCode("7509990000042").empty());  // the repeated combination stayed pending

  // The same confirmation again creates nothing and says what it had already imported.
  auto again = confirm("catalogo_revision.csv", csv, review);
  ASSERT_EQ(again.status, 200) << again.body.dump();
  EXPECT_EQ(again.body["data"]["importedProducts"], 0);
  EXPECT_EQ(again.body["data"]["replayed"], 7);
  EXPECT_EQ(productCount(), before + 5);

  // A review that does not belong to the file is refused.
  json other = review;
  other["sourceImportId"] = "imp_otro";
  EXPECT_EQ(confirm("catalogo_revision.csv", csv, other).status, 422);
}

TEST_F(CatalogImport, BadUploadsLeaveTheCatalogAsItWas) {
  std::size_t before = productCount();
  struct Case {
    std::string name, bytes;
    int status;
  };
  const std::vector<Case> cases = {
      {"vacio.csv", "", 422},
      {"roto.xlsx", fixture("xml_roto.xlsx"), 422},
      {"falso.xlsx", fixture("no_es_excel.xlsx"), 422},
      {"grande.csv", std::string(files::kMaxFileBytes + 10, 'x'), 413},
      {"sin_nombre.csv", "Código,Precio\nA1,10\n", 422},
  };
  for (const auto& c : cases) {
    auto r = analyze(c.name, c.bytes);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_FALSE(r.body.value("message", "").empty()) << c.name;
    json review = {{"sourceImportId", "imp_x"}, {"warehouseId", nullptr}, {"rows", json::array()}};
    EXPECT_EQ(confirm(c.name, c.bytes, review).status, c.status) << c.name;
  }
  auto mapped = analyze("catalogo_latin1.csv", fixture("catalogo_latin1.csv"), json{{"price", "Precio de lista"}});
  EXPECT_EQ(mapped.status, 422);
  EXPECT_NE(mapped.body.value("message", "").find("Precio de lista"), std::string::npos);
  EXPECT_EQ(productCount(), before);
  EXPECT_EQ(sb().request("GET", "/health").status, 200);
}

// Another system's export: a title above the headers and a name column no rule knows. The
// person names the header row and the column; re-analysing reads only what lies below it.
TEST_F(CatalogImport, AChosenHeaderRowAndColumnAreHonoured) {
  const std::string csv =
      "Reporte de existencias,,\n"
      "Sucursal Centro,,\n"
      "Descripción corta,Precio,Stock\n"
      "Gorra lona,150,4\n"
      "Cinturón piel,320,0\n";
  auto plain = analyze("proveedor.csv", csv);
  EXPECT_EQ(plain.status, 422);  // the title row read as headers has no name column

  auto byRow = analyze("proveedor.csv", csv, json{{"headerRow", 3}});
  ASSERT_EQ(byRow.status, 422) << byRow.body.dump();  // the headers are found, the name column is not

  auto mapped = analyze("proveedor.csv", csv, json{{"headerRow", 3}, {"originalName", "Descripción corta"}});
  ASSERT_EQ(mapped.status, 200) << mapped.body.dump();
  const json& a = mapped.body["data"];
  EXPECT_EQ(a["columns"], json({"Descripción corta", "Precio", "Stock"}));
  EXPECT_EQ(a["summary"]["read"], 2);
  ASSERT_NE(rowOf(a, 4), nullptr);
  EXPECT_EQ((*rowOf(a, 4))["originalName"], "Gorra lona");
  EXPECT_EQ((*rowOf(a, 4))["stock"], "4.0000");
  EXPECT_EQ(a["columnSummary"]["rulesResolved"], 3);
  EXPECT_EQ(a["columnReviews"].size(), 0u);

  // A header holding a field's word is suggested for that field, to be confirmed by the person.
  auto suggested = analyze("proveedor.csv", "Producto,Precio al público\nGorra,10\n");
  ASSERT_EQ(suggested.status, 200);
  const json& review = suggested.body["data"]["columnReviews"].at(0);
  EXPECT_EQ(review["sourceColumn"], "Precio al público");
  EXPECT_EQ(review["suggestion"]["suggestedField"], "price");
  EXPECT_EQ(suggested.body["data"]["columnSummary"]["geminiSuggested"], 1);
  EXPECT_EQ(suggested.body["data"]["rows"].at(0)["price"], nullptr);  // nothing is read from it until chosen

  // Without the chosen name column it is the one left for review.
  auto unnamed = analyze("proveedor.csv", "Artículo prov,Producto,Precio\nX1,Gorra,10\n");
  ASSERT_EQ(unnamed.status, 200);
  EXPECT_EQ(unnamed.body["data"]["columnReviews"], json::array({{{"sourceColumn", "Artículo prov"}}}));

  for (const json& bad :
       {json{{"headerRow", 0}}, json{{"headerRow", 51}}, json{{"headerRow", "3"}}, json{{"headerRow", 9}}}) {
    auto r = analyze("proveedor.csv", csv, bad);
    EXPECT_EQ(r.status, 422) << bad.dump();
    EXPECT_FALSE(r.body.value("message", "").empty()) << bad.dump();
  }
}

}  // namespace
}  // namespace veskar::testing
