/*
 * Holds the row handling the readers share: trimming cells, dropping blank rows and enforcing the
 * row limit.
 */
#include "files/sheet.h"

namespace veskar::files {

std::string trim(std::string_view text) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string tooManyRowsMessage() {
  return "El archivo tiene más de " + std::to_string(kMaxRows) +
         " filas. Divídelo en archivos más pequeños e impórtalos uno por uno.";
}

bool keepRow(Sheet& sheet, std::vector<std::string> row, std::size_t lineNumber, ReadError& error) {
  bool blank = true;
  for (auto& cell : row) {
    cell = trim(cell);
    blank = blank && cell.empty();
  }
  // Blank rows leave before the limit is tested, so empty lines after row 5000 do not cause a
  // refusal.
  if (blank) return true;
  if (sheet.rows.size() >= kMaxRows) {
    error.message = tooManyRowsMessage();
    return false;
  }
  while (!row.empty() && row.back().empty()) row.pop_back();
  // Rows may differ in length, since trailing empty cells are gone. Both vectors grow together, so
  // one index serves both.
  sheet.rows.push_back(std::move(row));
  sheet.lineNumbers.push_back(lineNumber);
  return true;
}

}  // namespace veskar::files
