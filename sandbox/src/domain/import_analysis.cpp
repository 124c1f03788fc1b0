/*
 * Turns an uploaded product sheet into an import proposal and renders that proposal as JSON.
 * analyze finds the header row, ties columns to fields, reads each later row, then makes
 * whole-file passes for repeated codes and for rows that form one product, and only then decides
 * which rows can go in. Problems in a row are collected on it as issues or reasons, while an
 * unusable mapping or sheet ends the analysis with a 422. The database is only queried, for
 * existing codes and categories. analysisJson works from the finished Analysis alone and derives
 * the summary counts from its rows.
 */
#include "domain/import_analysis.h"

#include <algorithm>
#include <set>

#include "domain/catalog_sheet.h"
#include "domain/import_text.h"
#include "http/api.h"

namespace veskar::domain::importing {

using nlohmann::json;

namespace {

// The values index both the synonyms table and the column vector, so a new field goes before
// kFieldCount and needs its word list at the same position in synonyms.
enum Field {
  kName,
  kVariant,
  kColor,
  kSize,
  kCode,
  kOtherCodes,
  kDept,
  kBrand,
  kUnit,
  kPrice,
  kWFrom,
  kWPrice,
  kCost,
  kStock,
  kKind,
  kFieldCount
};

// Header words recognised for each field, compared folded (no case, no accents).
const std::vector<std::vector<std::string>>& synonyms() {
  // One list per Field, in enum order. Entries must be written already folded, since only the
  // header side is folded before comparing. No word appears under two fields, so a header cannot
  // match two of them here.
  static const std::vector<std::vector<std::string>> table = {
      {"producto", "nombre", "descripcion", "articulo", "nombre del producto", "descripcion del producto", "item"},
      {"variante"},
      {"color", "colour"},
      {"talla", "tallas", "size", "medida"},
      {"codigo veskar", "codigo", "sku", "clave", "codigo de barras", "ean", "upc", "barcode"},
      {"codigos adicionales", "otros codigos", "codigos alternos"},
      {"departamento", "categoria", "linea", "familia", "depto"},
      {"marca"},
      {"unidad"},
      {"precio", "precio venta", "precio de venta", "pvp", "precio publico", "precio menudeo"},
      {"mayoreo desde", "cantidad mayoreo", "mayoreo a partir de"},
      {"precio mayoreo", "mayoreo"},
      {"costo", "costo unitario", "precio compra", "precio de compra"},
      {"existencia", "existencias", "stock", "inventario", "cantidad"},
      {"tipo"}};
  return table;
}

// Names a mapping may use for the fields it points at columns.
const std::map<std::string, Field>& mappingFields() {
  // Both productName and originalName lead to kName. The JSON object iterates its keys in
  // alphabetical order, so productName is applied last and wins when a mapping holds both.
  static const std::map<std::string, Field> m = {
      {"productName", kName}, {"originalName", kName},   {"sourceCode", kCode},
      {"department", kDept},  {"color", kColor},         {"size", kSize},
      {"price", kPrice},      {"wholesaleFrom", kWFrom}, {"wholesalePrice", kWPrice},
      {"cost", kCost},        {"stock", kStock},         {"brand", kBrand},
      {"unit", kUnit}};
  return m;
}

// Gives the column index for each Field, or -1 when the sheet has none. Synonyms are tried first
// and the mapping is laid over the result, so an explicit choice replaces an automatic one.
std::vector<int> mapColumns(const std::vector<std::string>& header, const json& mapping) {
  std::vector<int> col(kFieldCount, -1);
  for (int f = 0; f < kFieldCount; ++f) {
    const auto& words = synonyms()[static_cast<std::size_t>(f)];
    // The earliest synonym wins over later ones, so "Precio" is the price and not "Precio mayoreo".
    for (const auto& w : words) {
      // The col[f] < 0 test stops at the leftmost matching header. A second column with the same
      // header therefore stays unassigned and is later listed as unresolved.
      for (std::size_t i = 0; i < header.size() && col[f] < 0; ++i)
        if (foldKey(header[i]) == w) col[f] = static_cast<int>(i);
      if (col[f] >= 0) break;
    }
  }
  if (!mapping.is_null()) {
    if (!mapping.is_object()) api::fail(422, "invalid_mapping", "La asignación de columnas no es válida.");
    for (auto it = mapping.begin(); it != mapping.end(); ++it) {
      // The header row number travels in the same object but is no column; headerIndex has already
      // used it.
      if (it.key() == kHeaderRowKey) continue;
      auto f = mappingFields().find(it.key());
      if (f == mappingFields().end())
        api::fail(422, "invalid_mapping", "La asignación de columnas no reconoce el campo «" + it.key() + "».");
      // A null entry does not clear the field: whatever the synonyms found stays in place.
      if (it->is_null()) continue;
      if (!it->is_string()) api::fail(422, "invalid_mapping", "La asignación de columnas no es válida.");
      // The mapping names a column by its header text, compared folded, so "PRECIO" finds
      // "Precio". A name that matches no header is refused instead of ignored.
      std::string wanted = foldKey(it->get<std::string>());
      int found = -1;
      for (std::size_t i = 0; i < header.size() && found < 0; ++i)
        if (foldKey(header[i]) == wanted) found = static_cast<int>(i);
      if (found < 0)
        api::fail(422, "invalid_mapping", "La columna «" + it->get<std::string>() + "» no existe en el archivo.");
      col[f->second] = found;
    }
  }
  return col;
}

// The fields the guided import offers, in its order, with the mapping name of each.
const std::vector<std::pair<Field, const char*>>& offeredFields() {
  static const std::vector<std::pair<Field, const char*>> list = {
      {kName, "originalName"}, {kCode, "sourceCode"}, {kPrice, "price"},
      {kStock, "stock"},       {kDept, "department"}, {kColor, "color"},
      {kSize, "size"},         {kCost, "cost"},       {kWPrice, "wholesalePrice"}};
  return list;
}

// A header no rule matched whole that holds a field's word ("Precio al público"): the first
// field still without a column whose word it holds, and the word.
std::optional<std::pair<const char*, std::string>> likelyField(const std::string& header, const std::vector<int>& col) {
  // The padding spaces make the search match whole words at either end of the header too: " precio
  // al publico " holds " precio ", while "preciosa" would not match.
  std::string padded = " " + foldKey(header) + " ";
  for (const auto& [f, name] : offeredFields()) {
    // Fields that already have a column are passed over. The suggestion does not claim the field,
    // so two unresolved headers can be offered the same one.
    if (col[f] >= 0) continue;
    for (const auto& w : synonyms()[static_cast<std::size_t>(f)])
      if (padded.find(" " + w + " ") != std::string::npos) return std::make_pair(name, w);
  }
  return std::nullopt;
}

// Tells a seasonal or promotional grouping from a lasting department. It looks for fragments, not
// whole words, so "ofertas" matches through "oferta" and "promociones" through "promo".
bool looksLikeCollection(const std::string& folded) {
  for (const char* w : {"temporada", "oferta", "navidad", "promo", "coleccion", "nuevo", "novedad", "liquidacion"})
    if (folded.find(w) != std::string::npos) return true;
  return false;
}

// Splits on comma, semicolon or bar and drops blank parts, so "A1; B2,,C3" gives A1, B2 and C3 in
// that order.
std::vector<std::string> splitCodes(const std::string& cell) {
  std::vector<std::string> out;
  std::string part;
  // The added comma closes the last code, which would otherwise stay in part and be lost.
  for (char ch : cell + ",") {
    if (ch == ',' || ch == ';' || ch == '|') {
      std::string p = collapse(part);
      if (!p.empty()) out.push_back(p);
      part.clear();
    } else {
      part.push_back(ch);
    }
  }
  return out;
}

// The product's base name: the row's name without the colour and size written at its end.
std::string baseName(std::string name, const std::string& color, const std::string& size) {
  // Several passes are needed because the endings can come in any order. With colour "Rojo" and
  // size "M", "Playera - Rojo Talla M" loses "M" and "Talla" in the first pass, then "Rojo" and
  // "-" in the second, leaving "Playera".
  for (int pass = 0; pass < 3; ++pass) {
    std::string trimmed = collapse(name);
    for (const std::string& tail : {size, color, std::string("talla"), std::string("-")}) {
      // An empty colour or size is skipped, and the name must be longer than the ending plus its
      // space, so stripping never leaves it empty.
      if (tail.empty() || trimmed.size() <= tail.size() + 1) continue;
      std::string end = trimmed.substr(trimmed.size() - tail.size());
      // The space before the ending is required, so size "M" is not cut from a name such as "CAM".
      if (foldKey(end) == foldKey(tail) && trimmed[trimmed.size() - tail.size() - 1] == ' ')
        trimmed = collapse(trimmed.substr(0, trimmed.size() - tail.size()));
    }
    name = trimmed;
  }
  return name;
}

// The file's row (1 to 50) that holds the headers, when the mapping names one; rows above it
// (titles, notes) are not read.
std::size_t headerIndex(const files::Sheet& sheet, const json& mapping) {
  // Without a header row the first row is used. A mapping that is not an object also passes here,
  // and mapColumns refuses it if it is not null. The contains test matters because reading an
  // absent key from a const json is undefined.
  if (!mapping.is_object() || !mapping.contains(kHeaderRowKey)) return 0;
  const json& v = mapping[kHeaderRowKey];
  if (!v.is_number_integer() || v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > kMaxHeaderRow)
    api::fail(422, "invalid_mapping", "La fila de encabezados debe ser un número del 1 al 50.");
  auto line = static_cast<std::size_t>(v.get<std::int64_t>());
  for (std::size_t i = 0; i < sheet.lineNumbers.size(); ++i)
    if (sheet.lineNumbers[i] >= line) return i;
  api::fail(422, "no_rows",
            "El archivo no tiene filas a partir de la fila de encabezados " + std::to_string(line) + ".");
}

// An absent value becomes empty text, which keeps it distinct from a price of zero when prices are
// compared within a group.
std::string fmtOpt(const std::optional<dec::Fixed>& v) { return v ? dec::format(*v) : ""; }

}  // namespace

// The sheet must hold at least one row, because the header is read before the row count is
// checked. The passes depend on their order: decisions need the issues and reasons that the code
// and grouping passes add.
Analysis analyze(db::Connection& c, const std::string& orgId, const files::Sheet& sheet, const std::string& fileKind,
                 const json& mapping, const std::string& sourceImportId) {
  Analysis a;
  a.sourceImportId = sourceImportId;
  const std::size_t first = headerIndex(sheet, mapping);
  const auto& header = sheet.rows.at(first);
  std::vector<int> col = mapColumns(header, mapping);
  // Columns with a blank header are left out of the counts, so rulesResolved plus the unresolved
  // columns equals the listed columns.
  for (std::size_t i = 0; i < header.size(); ++i) {
    std::string name = collapse(header[i]);
    if (name.empty()) continue;
    a.columns.push_back(name);
    if (std::find(col.begin(), col.end(), static_cast<int>(i)) != col.end())
      ++a.rulesResolved;
    else
      a.unresolvedColumns.push_back(name);
  }
  for (const auto& name : a.unresolvedColumns)
    if (auto likely = likelyField(name, col))
      a.suggestions[name] = {likely->first, "El encabezado «" + name + "» incluye «" + likely->second + "»."};
  // Compares the raw header text, so "codigo veskar" still finds the code column but does not
  // count as an exported sheet. For an exported sheet names are kept whole, no size is guessed
  // from them, and departments are taken as categories with high confidence.
  bool veskar = col[kCode] >= 0 && header[static_cast<std::size_t>(col[kCode])] == sheet::kCode && col[kName] >= 0 &&
                header[static_cast<std::size_t>(col[kName])] == sheet::kProduct;
  a.sourceSystem = veskar ? "VESKAR" : fileKind;
  if (col[kName] < 0)
    api::fail(422, "missing_name_column",
              "No encontramos la columna del nombre del producto. Usa un encabezado como «Producto» o «Nombre».");
  if (sheet.rows.size() < first + 2)
    api::fail(422, "no_rows", "El archivo sólo tiene encabezados; no hay productos que importar.");

  // Yields empty text for a field without a column and for a row shorter than the header, so
  // callers need no bounds checks.
  auto cell = [&](const std::vector<std::string>& r, Field f) -> std::string {
    int i = col[f];
    return i >= 0 && static_cast<std::size_t>(i) < r.size() ? r[static_cast<std::size_t>(i)] : "";
  };
  // An empty cell gives no value and no issue, leaving the caller to decide whether the field is
  // required. Text that is not a number gives no value either, but records an issue that will hold
  // the row back.
  auto number = [&](Row& row, const std::vector<std::string>& r, Field f, const char* label) {
    std::string text = cell(r, f);
    if (text.empty()) return std::optional<dec::Fixed>();
    auto v = amount(text);
    if (!v) row.issues.push_back(std::string(label) + " «" + text + "» no es un número válido.");
    return v;
  };

  for (std::size_t i = first + 1; i < sheet.rows.size(); ++i) {
    const auto& r = sheet.rows[i];
    Row row;
    row.sourceRow = static_cast<std::int64_t>(sheet.lineNumbers[i]);
    row.originalName = collapse(cell(r, kName));
    row.color = collapse(cell(r, kColor));
    Sizes sizes = splitSizes(cell(r, kSize));
    // Only without a size column is the size sought at the end of the name.
    if (col[kSize] < 0 && !veskar) sizes = splitSizes(trailingSize(row.originalName));
    if (sizes.sizes.size() == 1 && sizes.range.empty()) row.size = sizes.sizes[0];
    // Several sizes or a range leave row.size empty: the row cannot become one variant until
    // someone distributes it, so the sizes are kept as suggestions and the row ends up pending.
    if (sizes.sizes.size() > 1 || !sizes.range.empty()) {
      row.suggestedSizes = sizes.sizes;
      row.range = sizes.range;
      row.reasons.push_back("Varias tallas en una fila: distribuye la existencia o elige producto simple");
    }
    row.productName =
        veskar ? row.originalName : baseName(row.originalName, row.color, row.size.empty() ? sizes.range : row.size);
    row.sourceCodes = splitCodes(cell(r, kCode));
    // A code already taken from the main cell is not added again; otherwise the row would enter
    // byCode twice and be reported as repeating itself.
    for (const auto& extra : splitCodes(cell(r, kOtherCodes)))
      if (std::find(row.sourceCodes.begin(), row.sourceCodes.end(), extra) == row.sourceCodes.end())
        row.sourceCodes.push_back(extra);
    row.sourceCode = row.sourceCodes.empty() ? "" : row.sourceCodes[0];
    row.department = collapse(cell(r, kDept));
    row.brand = collapse(cell(r, kBrand));
    row.unitCode = collapse(cell(r, kUnit));
    row.kind = foldKey(cell(r, kKind)) == "servicio" ? "service" : "stocked_product";
    row.price = number(row, r, kPrice, "El precio");
    row.wholesalePrice = number(row, r, kWPrice, "El precio de mayoreo");
    row.cost = number(row, r, kCost, "El costo");
    row.stock = number(row, r, kStock, "La existencia");
    // The quantity arrives as a fixed-point number and is stored as a whole count. In
    // ten-thousandths, "12" is 120000 and becomes 12, while "2.5" is 25000, leaves a remainder of
    // 5000 and raises an issue.
    if (auto from = number(row, r, kWFrom, "La cantidad de mayoreo"); from) {
      if (*from % dec::kOne != 0 || *from == 0)
        row.issues.push_back("La cantidad de mayoreo debe ser un número entero mayor que cero.");
      else
        row.wholesaleFrom = *from / dec::kOne;
    }
    if (row.originalName.empty()) {
      row.issues.push_back("Falta el nombre del producto.");
      row.missing = true;
    }
    // Checks the cell as well as the value, so an unreadable price keeps its own issue and is not
    // also reported as missing.
    if (!row.price && cell(r, kPrice).empty()) {
      row.issues.push_back("Falta el precio.");
      row.missing = true;
    }
    a.rows.push_back(std::move(row));
  }

  // Codes repeated inside the file, or already in the catalog.
  std::map<std::string, std::vector<Row*>> byCode;
  // byCode, and groups further down, hold pointers into a.rows, so no row may be added or removed
  // from here on.
  for (auto& row : a.rows)
    for (const auto& code : row.sourceCodes) byCode[code].push_back(&row);
  for (auto& [code, rows] : byCode) {
    // Every row sharing the code gets the full list: with A1 in rows 4 and 9, both say it is
    // repeated in "4, 9", and neither is preferred.
    if (rows.size() > 1) {
      std::string list;
      for (auto* r : rows) list += (list.empty() ? "" : ", ") + std::to_string(r->sourceRow);
      for (auto* r : rows) r->issues.push_back("Código " + code + " repetido en las filas " + list + ".");
    }
    auto st = c.prepare("SELECT 1 FROM codes WHERE org_id = ? AND code = ? LIMIT 1");
    st.bindAll(orgId, code);
    if (st.step())
      for (auto* r : rows) r->issues.push_back("El código " + code + " ya existe en el catálogo.");
  }

  // Grouping: rows of one base name are one product; colour and size tell its variants apart.
  std::map<std::string, std::vector<Row*>> groups;
  // Rows without a name belong to no group; their missing name already holds them back.
  for (auto& row : a.rows)
    if (!row.productName.empty()) groups[foldKey(row.productName)].push_back(&row);
  for (auto& [key, rows] : groups) {
    // Differing prices are a reason, not an issue: the rows can still be imported, with medium
    // confidence. A row without a price counts as different from one that has it.
    std::set<std::string> prices;
    for (auto* r : rows) prices.insert(fmtOpt(r->price));
    if (prices.size() > 1)
      for (auto* r : rows) r->reasons.push_back(kDifferentPrices);
    std::set<std::string> seen;
    for (auto* r : rows) {
      // The bar keeps the two parts apart, so colour "ab" without size differs from colour "a"
      // with size "b". Only the second and later rows of a combination are marked; the first
      // remains importable.
      std::string combo = foldKey(r->color) + "|" + foldKey(r->size);
      if (!seen.insert(combo).second) r->reasons.push_back(kRepeatedCombination);
    }
  }

  std::set<std::string> departments;
  for (auto& row : a.rows) {
    // Issues, a repeated combination or undistributed sizes need a person's decision. Any other
    // reason lowers only the confidence, so a row can be "import" with "medium".
    bool blocked = !row.issues.empty() ||
                   std::find(row.reasons.begin(), row.reasons.end(), kRepeatedCombination) != row.reasons.end() ||
                   !row.suggestedSizes.empty() || !row.range.empty();
    row.decision = blocked ? "pending" : "import";
    row.confidence = !row.issues.empty() ? "low" : !row.reasons.empty() ? "medium" : "high";
    // Each department is suggested once, under the spelling of its first row, and pending rows
    // contribute theirs too.
    if (!row.department.empty() && departments.insert(foldKey(row.department)).second) {
      auto st = c.prepare("SELECT 1 FROM categories WHERE org_id = ? AND name = ? COLLATE NOCASE");
      st.bindAll(orgId, row.department);
      bool known = st.step();
      // A name that is already a category stays one even if it sounds seasonal. An unknown
      // "Navidad" is proposed as a collection with low confidence, an unknown "Herramientas" as a
      // category with medium.
      bool collection = !veskar && !known && looksLikeCollection(foldKey(row.department));
      a.departmentSuggestions.push_back({{"sourceValue", row.department},
                                         {"target", collection ? "collection" : "category"},
                                         {"confidence", veskar || known ? "high"
                                                        : collection    ? "low"
                                                                        : "medium"}});
    }
  }
  return a;
}

// The counts overlap and need not add up to the rows read: a row with differing prices can be both
// ready and in conflict, and a row without a price is in review, conflicts and missing at once.
json analysisJson(const Analysis& a) {
  std::int64_t ready = 0, review = 0, conflicts = 0, missing = 0;
  std::set<std::string> products;
  json rows = json::array();
  for (const auto& r : a.rows) {
    if (r.decision == "import") {
      ++ready;
      // Distinct folded names give the number of products, matching how analyze groups rows, while
      // each ready row counts as one variant.
      products.insert(foldKey(r.productName));
    }
    if (r.decision == "pending") ++review;
    bool conflict = !r.issues.empty() ||
                    std::find(r.reasons.begin(), r.reasons.end(), kDifferentPrices) != r.reasons.end() ||
                    std::find(r.reasons.begin(), r.reasons.end(), kRepeatedCombination) != r.reasons.end();
    conflicts += conflict;
    missing += r.missing;
    json codes = json::array();
    for (const auto& code : r.sourceCodes) codes.push_back({{"code", code}});
    // Amounts go out as decimal text so they keep their exact digits, and an absent one is null,
    // not zero.
    auto opt = [](const std::optional<dec::Fixed>& v) { return v ? json(dec::format(*v)) : json(nullptr); };
    rows.push_back({{"sourceRow", r.sourceRow},
                    {"decision", r.decision},
                    {"productName", r.productName},
                    {"originalName", r.originalName},
                    {"sourceCode", r.sourceCode},
                    {"sourceCodes", codes},
                    {"department", r.department},
                    {"color", r.color},
                    {"size", r.size},
                    {"suggestedSizes", r.suggestedSizes},
                    {"range", r.range},
                    {"price", opt(r.price)},
                    {"wholesaleFrom", r.wholesaleFrom ? json(std::to_string(*r.wholesaleFrom)) : json(nullptr)},
                    {"wholesalePrice", opt(r.wholesalePrice)},
                    {"cost", opt(r.cost)},
                    {"stock", opt(r.stock)},
                    {"confidence", r.confidence},
                    {"reasons", r.reasons},
                    {"issues", r.issues}});
  }
  // Columns no rule recognised whole: a suggestion where the header holds a field's word,
  // else the person says what they mean.
  json reviews = json::array();
  for (const auto& name : a.unresolvedColumns) {
    json review = {{"sourceColumn", name}};
    if (auto it = a.suggestions.find(name); it != a.suggestions.end())
      review["suggestion"] = {
          {"suggestedField", it->second.first}, {"confidence", "medium"}, {"explanation", it->second.second}};
    reviews.push_back(review);
  }
  // Suggestions are keyed by header text, so two unresolved columns with the same header give two
  // reviews but count as one suggestion. Those counted under geminiSuggested come from the word
  // match in likelyField.
  return {{"sourceSystem", a.sourceSystem},
          {"sourceImportId", a.sourceImportId},
          {"summary",
           {{"read", a.rows.size()},
            {"proposedProducts", products.size()},
            {"proposedVariants", ready},
            {"ready", ready},
            {"review", review},
            {"conflicts", conflicts},
            {"missing", missing}}},
          {"departmentSuggestions", a.departmentSuggestions},
          {"columns", a.columns},
          {"columnSummary",
           {{"rulesResolved", a.rulesResolved},
            {"requireReview", a.unresolvedColumns.size()},
            {"geminiSuggested", a.suggestions.size()}}},
          {"columnReviews", reviews},
          {"rows", rows}};
}

}  // namespace veskar::domain::importing
