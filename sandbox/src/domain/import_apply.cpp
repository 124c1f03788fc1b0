/*
 * Turns analysed rows and a person's review into catalog records in two passes. The first matches
 * review entries to analysed rows by source row number and sorts the rows into pending, excluded,
 * replayed, conflicting or ready, only reading the database. The second groups the ready rows into
 * products and hands each group to Writer, which inserts the product before its variants, prices,
 * codes and opening stock; then each source row is recorded as imported. Reviewed rows keep
 * pointers into the analysis, so it must stay alive and unmoved throughout. A conflict holds back
 * its own row, while a malformed review throws before the first insert.
 */
#include "domain/import_apply.h"

#include <map>
#include <set>

#include "domain/import_text.h"
#include "domain/stock_ledger.h"
#include "http/api.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::domain::importing {

using nlohmann::json;

namespace {

// One size's share of a row: a row split into S 3 and M 2 becomes two variants with the same
// colour and price.
struct Allocation {
  std::string size;
  dec::Fixed quantity = 0;
};

// One reviewed row: the analysis with the person's overrides on top.
struct Reviewed {
  // Borrowed from the analysis. Still needed after the overrides because the original name, unit
  // code, kind and wholesale price can't be changed in the review.
  const Row* row = nullptr;
  std::string decision, productName, sourceCode, department, color, size, departmentTarget;
  std::optional<dec::Fixed> price, cost, stock;
  std::optional<std::int64_t> wholesaleFrom;
  std::vector<Allocation> allocations;
  // The main code (as overridden) first, then the row's other codes; an overridden main code
  // replaces the file's.
  std::vector<std::string> codes() const {
    std::vector<std::string> out;
    if (!sourceCode.empty()) out.push_back(sourceCode);
    // Starts at 1 because index 0 is the file's main code, which sourceCode stands for. With file
    // codes A, B, C and the main code overridden to B, the result is B, C: A is dropped and B
    // isn't repeated.
    for (std::size_t i = 1; i < row->sourceCodes.size(); ++i)
      if (row->sourceCodes[i] != sourceCode) out.push_back(row->sourceCodes[i]);
    return out;
  }
};

// Tells three cases apart: an absent key keeps the fallback, null or a blank string clears the
// value, and anything else is read as a decimal. A cleared price therefore reaches applyReview as
// missing and becomes a conflict instead of quietly reverting to the file's price.
std::optional<dec::Fixed> decimalOverride(const api::Fields& f, const json& j, const char* key,
                                          std::optional<dec::Fixed> fallback) {
  if (!j.contains(key)) return fallback;
  if (j[key].is_null()) return std::nullopt;
  if (j[key].is_string() && collapse(j[key].get<std::string>()).empty()) return std::nullopt;
  return f.decimal(key);
}

// Lays one review entry over its analysed row. The index serves only to build the field path used
// in error messages; the result keeps a pointer to the row passed in.
Reviewed readReview(const json& j, std::size_t index, const Row& row) {
  api::Fields f(j, "rows[" + std::to_string(index) + "]");
  f.strict({"sourceRow", "decision", "productName", "sourceCode", "department", "color", "size", "allocations", "price",
            "wholesaleFrom", "cost", "stock", "departmentTarget"});
  Reviewed r;
  r.row = &row;
  r.decision = f.oneOf("decision", {"import", "simple", "pending", "exclude"});
  // Unlike the decimal overrides, null here keeps the file's text instead of clearing it.
  auto text = [&](const char* key, const std::string& fallback, std::size_t maxLen) {
    return f.present(key) && !j[key].is_null() ? collapse(f.str(key, 0, maxLen)) : fallback;
  };
  r.productName = text("productName", row.productName, 160);
  r.sourceCode = text("sourceCode", row.sourceCode, 64);
  r.department = text("department", row.department, 120);
  r.color = text("color", row.color, 60);
  r.size = text("size", row.size, 60);
  r.departmentTarget = f.has("departmentTarget") ? f.oneOf("departmentTarget", {"category", "none"}) : "none";
  r.price = decimalOverride(f, j, "price", row.price);
  r.cost = decimalOverride(f, j, "cost", row.cost);
  r.stock = decimalOverride(f, j, "stock", row.stock);
  r.wholesaleFrom = row.wholesaleFrom;
  // The fallback is empty so that the value read is only what the client sent; the test on the key
  // then separates "not sent", which keeps the file's threshold, from "sent empty", which removes
  // it.
  if (auto from = decimalOverride(f, j, "wholesaleFrom", std::nullopt); j.contains("wholesaleFrom")) {
    // The value is fixed point, so a whole quantity is an exact multiple of kOne: 12 passes and is
    // stored as the plain integer 12, while 2.5 leaves a remainder and is refused, as is 0.
    if (from && (*from % dec::kOne != 0 || *from == 0))
      api::invalid(f.path("wholesaleFrom"), "usa una cantidad entera mayor que cero");
    r.wholesaleFrom = from ? std::optional<std::int64_t>(*from / dec::kOne) : std::nullopt;
  }
  if (f.has("allocations")) {
    const json& list = f.array("allocations", 0, 50);
    for (std::size_t k = 0; k < list.size(); ++k) {
      api::Fields a(list[k], f.path("allocations") + "[" + std::to_string(k) + "]");
      a.strict({"size", "quantity"});
      Allocation al{collapse(a.str("size", 1, 60)), a.decimal("quantity")};
      // Zero shares are dropped. If none remain, the row counts as not allocated and yields one
      // variant with its own size and stock.
      if (al.quantity > 0) r.allocations.push_back(al);
    }
  }
  return r;
}

// Classifies by length and digits alone, without verifying a check digit: 13 digits give "ean", 12
// give "upc", and a 12-character code with a letter gives "sku".
std::string codeType(const std::string& code) {
  bool digits = code.find_first_not_of("0123456789") == std::string::npos;
  if (digits && code.size() == 13) return "ean";
  if (digits && code.size() == 12) return "upc";
  return "sku";
}

// Returns the first column of the first row, or nothing when there is no match. The SQL must have
// exactly two placeholders, bound in order; the second may serve the sorting instead of the
// filter.
std::optional<std::string> lookupId(db::Connection& c, const char* sql, const std::string& a, const std::string& b) {
  auto st = c.prepare(sql);
  st.bindAll(a, b);
  return st.step() ? std::optional<std::string>(st.text(0)) : std::nullopt;
}

// Inserts products for one organisation and adds up the opening stock posted. It keeps references
// to the connection and the actor, so both must outlive it.
class Writer {
 public:
  Writer(db::Connection& c, const Actor& who, std::optional<std::string> warehouseId)
      : c_(c), who_(who), warehouseId_(std::move(warehouseId)), now_(clock::nowIso()) {
    // The comparison sorts as 0 for the unit coded PZA and 1 for the rest, so PZA wins when it is
    // active; otherwise the lowest position does.
    auto unit = lookupId(c_,
                         "SELECT id FROM units WHERE org_id = ? AND status = 'active' ORDER BY code <> ?, position "
                         "LIMIT 1",
                         who.orgId, "PZA");
    auto list = lookupId(c_,
                         "SELECT id FROM price_lists WHERE org_id = ? AND status = ? ORDER BY is_default DESC, "
                         "position LIMIT 1",
                         who.orgId, "active");
    if (!unit || !list)
      api::fail(422, "catalog_setup_missing",
                "Antes de importar crea al menos una unidad y una lista de precios (Crear configuración inicial).");
    defaultUnit_ = *unit;
    priceList_ = *list;
  }

  // Finds or creates. A category made for one product is found by the next one with the same
  // department, so it is inserted once. NOCASE in SQLite folds only ASCII letters.
  std::string category(const std::string& name) {
    if (auto id =
            lookupId(c_, "SELECT id FROM categories WHERE org_id = ? AND name = ? COLLATE NOCASE", who_.orgId, name))
      return *id;
    std::string id = crypto::uuid4();
    c_.run(
        "INSERT INTO categories VALUES(?,?,?,NULL,'active',(SELECT COALESCE(MAX(sort_order), -1) + 1 FROM "
        "categories WHERE org_id = ?))",
        id, who_.orgId, name, who_.orgId);
    return id;
  }

  // An empty or unknown code falls back to the default unit, so a unit never stops a row.
  std::string unitFor(const std::string& code) {
    if (!code.empty())
      if (auto id = lookupId(c_, "SELECT id FROM units WHERE org_id = ? AND code = ? COLLATE NOCASE", who_.orgId, code))
        return *id;
    return defaultUnit_;
  }

  // One variant to create. Several may share a source row, and those must be adjacent in the list
  // because product() spots a new row by comparing neighbours.
  struct VariantIn {
    const Reviewed* source;
    std::string color, size;
    std::optional<dec::Fixed> stock;
  };

  // Creates one product with its variants; returns the product id and each variant's id.
  std::pair<std::string, std::vector<std::string>> product(const std::string& name, const std::vector<VariantIn>& vs,
                                                           bool asVariants) {
    // Product-level data (department, unit, kind and wholesale terms) comes from the group's first
    // row; later rows contribute only their variants.
    const Reviewed& first = *vs.front().source;
    std::string pid = crypto::uuid4();
    bool hasColor = false, hasSize = false;
    for (const auto& v : vs) hasColor = hasColor || !v.color.empty(), hasSize = hasSize || !v.size.empty();
    if (asVariants && !hasColor && !hasSize) hasSize = true;  // repeated rows still need a value apart
    json options = json::array();
    std::map<std::string, json> optionValues;
    // Collects the distinct values in order of first appearance, with blanks read as "Única".
    // Sizes M, blank, M give M at position 0 and "Única" at position 1.
    auto addOption = [&](const char* optionName, auto pick) {
      json values = json::array();
      std::set<std::string> seen;
      for (const auto& v : vs) {
        std::string value = pick(v).empty() ? "Única" : pick(v);
        if (seen.insert(value).second)
          values.push_back({{"id", crypto::uuid4()}, {"value", value}, {"position", values.size()}});
      }
      options.push_back(
          {{"id", crypto::uuid4()}, {"name", optionName}, {"position", options.size()}, {"values", values}});
    };
    if (asVariants && hasColor) addOption("Color", [](const VariantIn& v) { return v.color; });
    if (asVariants && hasSize) addOption("Talla", [](const VariantIn& v) { return v.size; });
    std::optional<std::string> categoryId;
    if (first.departmentTarget == "category" && !first.department.empty()) categoryId = category(first.department);
    bool service = first.row->kind == "service";
    // Needs both the threshold, which the review may override, and the wholesale price, which
    // comes only from the file. With either missing, no tier is written.
    bool wholesale = first.wholesaleFrom && first.row->wholesalePrice;
    c_.run(
        "INSERT INTO products VALUES(?,?,?,NULL,NULL,NULL,'active',?,?,?,NULL,?,?,0,0,0,'taxable',1600,1,?,?,?,?,"
        "(SELECT COALESCE(MAX(position), -1) + 1 FROM products WHERE org_id = ?))",
        pid, who_.orgId, name, asVariants ? "variant" : "simple", service ? "service" : "stocked_product", categoryId,
        unitFor(first.row->unitCode), !service, wholesale, options.dump(), now_, now_, who_.orgId);
    if (wholesale)
      c_.run("INSERT INTO wholesale_tiers VALUES(?,?,?,?)", crypto::uuid4(), pid, *first.wholesaleFrom,
             *first.row->wholesalePrice);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < vs.size(); ++i) {
      const auto& v = vs[i];
      std::string vid = crypto::uuid4();
      json values = json::array();
      std::string title;
      if (asVariants) {
        // Colour goes before size, the same order in which the options were added, so values line
        // up with options by position. Red in M gets the title "Rojo / M" when the file says
        // "Rojo".
        if (hasColor) values.push_back(v.color.empty() ? "Única" : v.color);
        if (hasSize) values.push_back(v.size.empty() ? "Única" : v.size);
        for (const auto& val : values) title += (title.empty() ? "" : " / ") + val.get<std::string>();
      }
      c_.run("INSERT INTO variants VALUES(?,?,?,?,?,0,'active',?,?)", vid, pid, who_.orgId,
             asVariants ? title : "Default", !asVariants, values.dump(), static_cast<std::int64_t>(i));
      // Dereferenced without a check: applyReview has already turned rows without a price into
      // conflicts.
      c_.run("INSERT INTO variant_prices VALUES(?,?,?)", vid, priceList_, *v.source->price);
      // Codes stay with the row's first variant; the other sizes of an allocated row get their own.
      bool firstOfRow = i == 0 || vs[i - 1].source != v.source;
      std::vector<std::string> codes;
      if (firstOfRow) codes = v.source->codes();
      // Reached by a row without codes and by the later sizes of an allocated row. A counter value
      // of 7 gives IMP100007. The counter is kept per organisation.
      if (codes.empty())
        codes.push_back("IMP" + std::to_string(100000 + db::nextCounter(c_, "import-code:" + who_.orgId)));
      for (std::size_t k = 0; k < codes.size(); ++k)
        c_.run("INSERT INTO codes VALUES(?,?,?,NULL,?,?,NULL,?)", crypto::uuid4(), who_.orgId, vid,
               k == 0 ? codeType(codes[k]) : std::string("alternate"), codes[k], k == 0);
      // Services, absent stock and zero stock post no ledger movement, nor does anything when no
      // warehouse was chosen.
      if (!service && warehouseId_ && v.stock && *v.stock > 0) {
        domain::postManual(c_, {who_.orgId, *warehouseId_, vid, *v.stock, "opening", "opening", crypto::uuid4(),
                                std::string("Importación de catálogo"), who_.userId, who_.userName, now_});
        stockApplied_ = api::withinRange(dec::add(stockApplied_, *v.stock), "La existencia importada");
      }
      ids.push_back(vid);
    }
    return {pid, ids};
  }

  dec::Fixed stockApplied() const { return stockApplied_; }

 private:
  db::Connection& c_;
  const Actor& who_;
  std::optional<std::string> warehouseId_;
  // The timestamp is taken once, at construction, so all records of one import carry the same
  // time.
  std::string now_, defaultUnit_, priceList_;
  dec::Fixed stockApplied_ = 0;
};

// "10.5000" becomes "10.5" and "10.0000" becomes "10". Relies on dec::format writing a decimal
// point, which stops the loop before the zeros of the whole part.
std::string trimZeros(dec::Fixed v) {
  std::string s = dec::format(v);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// Begins no transaction of its own, so the caller must hold one for a throw midway to undo the
// earlier inserts. Returns the counts, conflicts and warnings for the client.
json applyReview(db::Connection& c, const Actor& who, const Analysis& analysis, const json& review,
                 const std::optional<std::string>& warehouseId) {
  std::map<std::int64_t, const Row*> bySource;
  for (const auto& r : analysis.rows) bySource[r.sourceRow] = &r;
  const json& list = review.at("rows");
  std::map<std::int64_t, Reviewed> reviewed;
  for (std::size_t i = 0; i < list.size(); ++i) {
    api::Fields f(list[i], "rows[" + std::to_string(i) + "]");
    std::int64_t source = f.integer("sourceRow", 1, 10000000);
    auto row = bySource.find(source);
    if (row == bySource.end())
      api::fail(422, "unknown_row", "La fila " + std::to_string(source) + " no existe en el archivo analizado.");
    // If the review names a source row twice, the later entry replaces the earlier one.
    reviewed[source] = readReview(list[i], i, *row->second);
  }

  std::int64_t replayed = 0, pending = 0, excluded = 0, importedProducts = 0, importedVariants = 0;
  json conflicts = json::array(), warnings = json::array();
  // Points into the map of reviewed rows, which must not change from here on.
  std::vector<const Reviewed*> ready;
  std::set<std::string> codesTaken;
  bool stockWithoutWarehouse = false;
  // Walks the file's rows, not the review's, so each row read lands in exactly one outcome and
  // conflicts appear in file order.
  for (const auto& a : analysis.rows) {
    auto it = reviewed.find(a.sourceRow);
    // A row the review leaves out is kept pending: nothing is imported without a decision.
    if (it == reviewed.end()) {
      ++pending;
      continue;
    }
    const Reviewed& r = it->second;
    std::string at = "Fila " + std::to_string(a.sourceRow) + ": ";
    if (r.decision == "exclude") {
      ++excluded;
      continue;
    }
    if (r.decision == "pending") {
      ++pending;
      continue;
    }
    // Must run before the code check: a row imported earlier has its codes in the catalog and
    // would otherwise be reported as clashing with itself.
    auto done =
        c.prepare("SELECT 1 FROM product_import_rows WHERE org_id = ? AND source_import_id = ? AND source_row = ?");
    done.bindAll(who.orgId, analysis.sourceImportId, a.sourceRow);
    if (done.step()) {
      ++replayed;
      continue;
    }
    if (r.productName.empty()) {
      conflicts.push_back(at + "falta el nombre del producto.");
      continue;
    }
    if (!r.price) {
      conflicts.push_back(at + "falta el precio.");
      continue;
    }
    std::vector<std::string> codes = r.codes();
    std::string clash;
    for (const auto& code : codes) {
      auto st = c.prepare("SELECT 1 FROM codes WHERE org_id = ? AND code = ? LIMIT 1");
      st.bindAll(who.orgId, code);
      if (st.step())
        clash = "el código " + code + " ya existe en el catálogo.";
      else if (codesTaken.count(code))
        clash = "el código " + code + " se repite en el archivo.";
      if (!clash.empty()) break;
    }
    if (!clash.empty()) {
      conflicts.push_back(at + clash);
      continue;
    }
    // Claimed only once the whole row has passed, so a conflicting row doesn't block its codes for
    // a later row.
    codesTaken.insert(codes.begin(), codes.end());
    if (r.stock && *r.stock > 0 && !warehouseId) stockWithoutWarehouse = true;
    ready.push_back(&r);
  }

  std::optional<Writer> writer;  // built only when something is created: it needs the catalog's base setup
  // Rows decided "import" group by base name; "simple" rows stand alone under their own name.
  std::vector<std::pair<std::string, std::vector<const Reviewed*>>> groups;
  std::map<std::string, std::size_t> groupIndex;
  for (const auto* r : ready) {
    // "Playera Polo" and "playera polo" fold to one key and become one product, named after the
    // first row. A simple row uses its source row number instead, so equal names stay separate.
    std::string key = r->decision == "simple" ? "#" + std::to_string(r->row->sourceRow) : foldKey(r->productName);
    auto [it, fresh] = groupIndex.emplace(key, groups.size());
    if (fresh) groups.push_back({key, {}});
    groups[it->second].second.push_back(r);
  }
  for (const auto& [key, rows] : groups) {
    const Reviewed& first = *rows.front();
    std::vector<Writer::VariantIn> variants;
    // Each row's variants are added together and in row order; both Writer::product and the walk
    // over the variant ids below depend on that.
    for (const auto* r : rows) {
      if (r->allocations.empty())
        variants.push_back({r, r->color, r->size, r->stock});
      else
        for (const auto& al : r->allocations) variants.push_back({r, r->color, al.size, al.quantity});
    }
    bool simple = first.decision == "simple";
    // A lone row without colour or size stays a simple product even when decided "import". A
    // single colour, a single size or a second variant is enough to make it a variant product.
    bool asVariants = !simple && (variants.size() > 1 || !variants[0].color.empty() || !variants[0].size.empty());
    // A simple row keeps the name as the file wrote it unless the person changed it; an edited
    // name wins.
    std::string name =
        simple && first.productName == first.row->productName ? first.row->originalName : first.productName;
    if (simple && name.empty()) name = first.productName;
    if (!writer) writer.emplace(c, who, warehouseId);
    auto [pid, vids] = writer->product(name, variants, asVariants);
    ++importedProducts;
    importedVariants += static_cast<std::int64_t>(vids.size());
    // Index of the current row's first variant. With a first row split into three sizes and a
    // second one unsplit, the rows are recorded against variants 0 and 3.
    std::size_t v = 0;
    for (const auto* r : rows) {
      // This record is what makes a repeated run count the row as replayed.
      c.run("INSERT INTO product_import_rows VALUES(?,?,?,?,?)", who.orgId, analysis.sourceImportId, r->row->sourceRow,
            pid, vids[v]);
      v += r->allocations.empty() ? 1 : r->allocations.size();
    }
  }
  if (stockWithoutWarehouse)
    warnings.push_back("La existencia del archivo no se aplicó porque no elegiste un almacén para el stock inicial.");
  json out = {{"importedProducts", importedProducts},
              {"importedVariants", importedVariants},
              {"read", analysis.rows.size()},
              {"replayed", replayed},
              {"pending", pending},
              {"excluded", excluded},
              {"conflicts", conflicts},
              {"warnings", warnings}};
  // Sent only when a warehouse was chosen, and "0" if no writer was needed.
  if (warehouseId) out["stockApplied"] = trimZeros(writer ? writer->stockApplied() : 0);
  return out;
}

}  // namespace veskar::domain::importing
