/*
 * Reads the first sheet of an .xls workbook through libfreexl. The upload is copied to a temporary
 * file, opened by path, and walked cell by cell into text rows that keepRow filters. Both the file
 * and the library handle are owned by local objects, so every early return cleans them up.
 */
#include "files/xls_reader.h"

#include <freexl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "files/xlsx_reader.h"
#include "util/crypto.h"

namespace veskar::files {

namespace {

const char* kBroken = "El archivo .xls está dañado o no es un libro de Excel 97-2003. Ábrelo y guárdalo como .xlsx.";

// libfreexl reads from a path only: the upload lives in a private file for the read.
class TempFile {
 public:
  // The random part of the name keeps simultaneous imports apart. The stream closes when the
  // constructor ends, so the data is flushed before the library opens the path.
  explicit TempFile(std::string_view bytes)
      : path_(std::filesystem::temp_directory_path() / ("veskar-import-" + crypto::uuid4() + ".xls")) {
    std::ofstream out(path_, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ok_ = static_cast<bool>(out);
  }
  // The error_code form is used because a destructor must not throw.
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  // A copy would delete the same path when destroyed, while the first object still relied on it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  bool ok() const { return ok_; }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  bool ok_ = false;
};

struct Workbook {
  const void* handle = nullptr;
  ~Workbook() {
    if (handle) freexl_close(handle);
  }
};

}  // namespace

ReadResult readXls(std::string_view bytes) {
  TempFile file(bytes);
  if (!file.ok()) return ReadError{"No pudimos leer el archivo .xls."};
  // Declared after `file` so that it is destroyed first: the handle is closed before the file is
  // removed, and some platforms refuse to delete an open file.
  Workbook book;
  if (freexl_open(file.path().c_str(), &book.handle) != FREEXL_OK) return ReadError{kBroken};
  unsigned int sheets = 0;
  if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
    return ReadError{"El archivo .xls no tiene hojas con datos."};
  // Index 0 is the first sheet; the others are ignored.
  if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK) return ReadError{kBroken};
  Sheet sheet;
  const char* name = nullptr;
  if (freexl_get_worksheet_name(book.handle, 0, &name) == FREEXL_OK && name) sheet.sheetName = name;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK) return ReadError{kBroken};
  // Checked before any row is allocated. The row count is not tested here, since it may include
  // blank rows; keepRow counts only those with content.
  if (columns > kMaxColumns) return ReadError{"La hoja tiene más de " + std::to_string(kMaxColumns) + " columnas."};
  ReadError error;
  for (unsigned int r = 0; r < rows; ++r) {
    std::vector<std::string> cells(columns);
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(book.handle, r, c, &v) != FREEXL_OK) return ReadError{kBroken};
      char buffer[64];
      switch (v.type) {
        case FREEXL_CELL_INT:
          cells[c] = std::to_string(v.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          // Ten significant digits hide binary rounding: a stored 0.30000000000000004 prints as
          // 0.3.
          std::snprintf(buffer, sizeof buffer, "%.10g", v.value.double_value);
          cells[c] = numberText(buffer);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // libfreexl delivers dates and times already formatted as text, so they are read like
        // strings.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          cells[c] = v.value.text_value ? v.value.text_value : "";
          break;
        // Other types, such as an empty cell, leave the text empty.
        default:
          break;
      }
      if (cells[c].size() > kMaxCellBytes)
        return ReadError{"La fila " + std::to_string(r + 1) + " tiene una celda demasiado larga."};
    }
    // Rows count from 0 in the library and from 1 in a spreadsheet, so messages name the row the
    // user sees.
    if (!keepRow(sheet, std::move(cells), r + 1, error)) return error;
  }
  return sheet;
}

}  // namespace veskar::files
