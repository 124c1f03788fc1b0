/*
 * Writes an organization's catalog to a temporary spreadsheet, one row per variant under a frozen
 * header, and returns the file's bytes. A single query supplies the rows, with a second one per
 * variant for its codes. Two small owners handle cleanup, so the workbook is closed and the file
 * removed on every return. An empty result means the workbook could not be created, saved or read
 * back; an organization without products still gets a sheet with headers.
 */
#include "domain/product_export.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "domain/catalog_sheet.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::domain {

namespace {

using nlohmann::json;

// Converts to a floating-point number for the cell only; sums are done before this, in fixed
// point.
double number(dec::Fixed v) { return static_cast<double>(v) / static_cast<double>(dec::kOne); }

// The value of the product option named `option` for a variant, or "".
std::string optionValue(const json& options, const json& values, const char* option) {
  // Names and values pair up by position, and the shorter list sets the limit: options Color and
  // Size with the single value Red give no size.
  for (std::size_t i = 0; i < options.size() && i < values.size(); ++i)
    if (options[i].value("name", "") == option && values[i].is_string()) return values[i].get<std::string>();
  return "";
}

const char* kindLabel(const std::string& kind) {
  return kind == "service" ? "Servicio" : kind == "bundle" ? "Kit" : "Producto";
}
const char* statusLabel(const std::string& status) {
  return status == "active" ? "Activo" : status == "inactive" ? "Inactivo" : "Archivado";
}

// Owns the library's workbook and closes it exactly once. close() clears the pointer first,
// because workbook_close frees the workbook even when it reports an error, and the destructor must
// not close it again.
class Workbook {
 public:
  explicit Workbook(const std::string& path) : book_(workbook_new(path.c_str())) {}
  ~Workbook() {
    if (book_) workbook_close(book_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  lxw_workbook* get() const { return book_; }
  bool close() {
    lxw_workbook* b = book_;
    book_ = nullptr;
    return b && workbook_close(b) == LXW_NO_ERROR;
  }

 private:
  lxw_workbook* book_;
};

struct FileRemover {
  std::filesystem::path path;
  ~FileRemover() {
    // Taking an error code keeps remove from throwing inside a destructor; a file that was never
    // written is no problem.
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

}  // namespace

std::optional<std::string> exportCatalog(db::Connection& c, const std::string& orgId) {
  // Declared before the workbook, so it is destroyed after it: an early return closes the workbook
  // first, which may still write the file, and then deletes that file.
  FileRemover file{std::filesystem::temp_directory_path() / ("veskar-export-" + crypto::uuid4() + ".xlsx")};
  Workbook book(file.path.string());
  if (!book.get()) return std::nullopt;
  lxw_worksheet* ws = workbook_add_worksheet(book.get(), sheet::kSheetName);
  lxw_format* bold = workbook_add_format(book.get());
  format_set_bold(bold);
  lxw_format* money = workbook_add_format(book.get());
  // Shows at least two decimals and up to four, so 12.5 reads 12.50 and 0.1234 stays whole.
  format_set_num_format(money, "0.00##");
  for (std::size_t col = 0; col < sheet::kColumns.size(); ++col)
    worksheet_write_string(ws, 0, static_cast<lxw_col_t>(col), sheet::kColumns[col], bold);
  worksheet_freeze_panes(ws, 1, 0);
  worksheet_set_column(ws, 0, 0, 32, nullptr);
  worksheet_set_column(ws, 4, 6, 18, nullptr);

  // Results are read by position below, so a column added in the middle shifts every later index.
  // Products without category, brand or unit stay in the list, while one without variants gives no
  // row. Tiers belong to the product, so its variants all repeat the lowest one.
  auto st = c.prepare(
      "SELECT p.name, v.title, v.is_default, p.options, v.option_values, cat.name, b.name, u.code, p.catalog_kind, "
      "p.status, v.id, p.id, "
      "(SELECT vp.amount FROM variant_prices vp JOIN price_lists pl ON pl.id = vp.price_list_id WHERE "
      " vp.variant_id = v.id AND pl.is_default = 1), "
      "(SELECT from_quantity FROM wholesale_tiers t WHERE t.product_id = p.id ORDER BY from_quantity LIMIT 1), "
      "(SELECT unit_price FROM wholesale_tiers t WHERE t.product_id = p.id ORDER BY from_quantity LIMIT 1), "
      "(SELECT COALESCE(SUM(s.quantity), 0) FROM stock s JOIN warehouses w ON w.id = s.warehouse_id WHERE "
      " s.variant_id = v.id AND w.org_id = p.org_id), p.track_inventory "
      "FROM products p JOIN variants v ON v.product_id = p.id LEFT JOIN categories cat ON cat.id = p.category_id "
      "LEFT JOIN brands b ON b.id = p.brand_id LEFT JOIN units u ON u.id = p.unit_id WHERE p.org_id = ? "
      "ORDER BY p.name COLLATE NOCASE, p.id, v.position");
  st.bindAll(orgId);
  lxw_row_t row = 0;
  while (st.step()) {
    ++row;
    json options = json::parse(st.text(3), nullptr, false), values = json::parse(st.text(4), nullptr, false);
    // Parsing runs without exceptions, and malformed text gives a value that is not an array; the
    // row then simply has no options.
    if (!options.is_array()) options = json::array();
    if (!values.is_array()) values = json::array();
    std::vector<std::string> codes;
    auto cs = c.prepare(
        "SELECT code FROM codes WHERE variant_id = ? AND presentation_id IS NULL ORDER BY is_primary DESC, rowid");
    cs.bindAll(st.text(10));
    while (cs.step()) codes.push_back(cs.text(0));
    std::string others;
    // The first code, primary if there is one, has its own column; the rest are joined here, with
    // the separator only from the second of them on.
    for (std::size_t i = 1; i < codes.size(); ++i) others += (i > 1 ? sheet::kCodeSeparator : "") + codes[i];

    auto text = [&](int col, const std::string& v) {
      if (!v.empty()) worksheet_write_string(ws, row, static_cast<lxw_col_t>(col), v.c_str(), nullptr);
    };
    text(0, st.text(0));
    text(1, st.flag(2) ? "" : st.text(1));
    text(2, optionValue(options, values, sheet::kColor));
    text(3, optionValue(options, values, sheet::kSize));
    text(4, codes.empty() ? "" : codes[0]);
    text(5, others);
    text(6, st.optText(5).value_or(""));
    text(7, st.optText(6).value_or(""));
    text(8, st.optText(7).value_or(""));
    if (!st.isNull(12)) worksheet_write_number(ws, row, 9, number(st.i64(12)), money);
    // The tier's starting quantity is a plain whole number and is written unscaled, unlike its
    // price, which is fixed-point.
    if (!st.isNull(13)) {
      worksheet_write_number(ws, row, 10, static_cast<double>(st.i64(13)), nullptr);
      worksheet_write_number(ws, row, 11, number(st.i64(14)), money);
    }
    // Other kinds and untracked products get an empty cell, which keeps them distinct from tracked
    // products with a stock of 0.
    if (st.flag(16) && st.text(8) == "stocked_product")
      worksheet_write_number(ws, row, 13, number(st.i64(15)), nullptr);
    text(14, kindLabel(st.text(8)));
    text(15, statusLabel(st.text(9)));
  }
  // Closing is what writes the file to disk, so it has to succeed before the file is read.
  if (!book.close()) return std::nullopt;
  std::ifstream in(file.path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace veskar::domain
