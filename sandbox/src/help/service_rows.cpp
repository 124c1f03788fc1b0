/*
 * Proposes service rows from free text or from a spreadsheet. For text, each line gives up its
 * price first and its duration next, and what remains is the name; a short line without figures
 * becomes the category of the lines after it. For a sheet, the header cells decide which column
 * fills which field, and the remaining rows are read through that mapping. Both paths share
 * priceOf and minutesIn, so figures are read alike.
 */
#include "help/service_rows.h"

#include <regex>

#include "domain/import_text.h"
#include "util/decimal.h"

namespace veskar::help {

namespace {

using domain::importing::collapse;
using domain::importing::foldKey;

const std::regex kPrice(R"(\$\s*([0-9][0-9.,]*))");
// Without a dollar sign an amount counts only at the end of the line and with two decimals: "Corte
// 150.00" and "Corte 1,250.00 pesos" match, "Corte 2" does not.
const std::regex kTrailingAmount(
    R"((?:^|\s)([0-9]{1,3}(?:,[0-9]{3})*(?:\.[0-9]{2})|[0-9]+\.[0-9]{2})\s*(?:mxn|pesos)?\s*$)", std::regex::icase);
// The lookahead stops the unit from matching the start of a longer word, as in "3 minicortes".
const std::regex kMinutes(R"(([0-9]{1,4})\s*(?:min(?:utos|s)?\.?)(?=\s|$|[^a-z]))", std::regex::icase);
const std::regex kHours(R"(([0-9]+(?:[.,][0-9]+)?)\s*(?:h|hr|hrs|hora|horas)\.?(?=\s|$|[^a-z]))", std::regex::icase);

std::optional<std::string> priceOf(const std::string& text) {
  auto amount = domain::importing::amount(text);
  if (!amount) return std::nullopt;
  return dec::format(*amount);
}

// Separators and leader dots left around a name once its figures are taken out.
std::string cleanName(std::string text) {
  const char* junk = " \t.-–—·|:;,_*$";
  std::size_t start = text.find_first_not_of(junk);
  if (start == std::string::npos) return "";
  std::size_t end = text.find_last_not_of(junk);
  text = text.substr(start, end - start + 1);
  // "Corte ........ " inside the line: runs of dots become one space.
  text = std::regex_replace(text, std::regex(R"(\s*\.{2,}\s*)"), " ");
  return collapse(text);
}

bool hasLetters(const std::string& text) {
  for (unsigned char ch : text)
    if (std::isalpha(ch) || ch >= 0x80) return true;
  return false;
}

std::optional<long> minutesIn(const std::string& cell) {
  std::smatch m;
  if (std::regex_search(cell, m, kHours)) {
    std::string n = m[1].str();
    std::replace(n.begin(), n.end(), ',', '.');
    // Adding 0.5 rounds to the nearest minute: "1,5 h" becomes 1.5, then 90.5, then 90.
    return static_cast<long>(std::stod(n) * 60 + 0.5);
  }
  if (std::regex_search(cell, m, kMinutes)) return std::stol(m[1].str());
  std::string digits = collapse(cell);
  // A bare number is taken as minutes, which suits a duration column holding just "45". The limit
  // of five digits keeps stol within range.
  if (!digits.empty() && digits.size() <= 5 && std::all_of(digits.begin(), digits.end(), ::isdigit))
    return std::stol(digits);
  return std::nullopt;
}

}  // namespace

std::vector<ServiceRow> rowsFromText(std::string_view text) {
  std::vector<ServiceRow> rows;
  std::optional<std::string> category;
  std::size_t lineNumber = 0, start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line =
        collapse(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // Skipped lines are counted too, so sourceRow matches the line in the original text, starting
    // at 1.
    ++lineNumber;
    // Moving one past the size ends the loop after a last line that has no newline.
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    if (!hasLetters(line)) continue;

    ServiceRow row;
    row.sourceRow = lineNumber;
    row.review = true;
    std::string rest = line;
    std::smatch m;
    // In "Corte .... 45 min $150.00" the price goes first and leaves "Corte .... 45 min", the
    // duration then leaves "Corte ....", and cleanName reduces that to "Corte". The space put
    // between prefix and suffix keeps neighbouring words apart.
    if (std::regex_search(rest, m, kPrice)) {
      row.price = priceOf(m[1].str());
      rest = m.prefix().str() + " " + m.suffix().str();
    } else if (std::regex_search(rest, m, kTrailingAmount)) {
      row.price = priceOf(m[1].str());
      rest = m.prefix().str();
    }
    // m holds whichever match succeeded; minutesIn reads that piece again to convert the unit.
    if (std::regex_search(rest, m, kHours) || std::regex_search(rest, m, kMinutes)) {
      row.durationMinutes = minutesIn(m[0].str());
      rest = m.prefix().str() + " " + m.suffix().str();
    }
    row.name = cleanName(rest);
    if (row.name.empty()) continue;
    // Text over 40 bytes without figures is dropped, and the current category stays in force.
    if (!row.price && !row.durationMinutes) {
      // A heading ("Cortes", "UÑAS:") groups the services listed under it.
      if (row.name.size() <= 40) category = row.name;
      continue;
    }
    if (row.name.size() > 200) row.name.resize(200);
    row.category = category;
    rows.push_back(std::move(row));
  }
  return rows;
}

SheetRows rowsFromSheet(const files::Sheet& sheet) {
  SheetRows out;
  if (sheet.rows.empty()) {
    out.error = "El archivo no tiene filas.";
    return out;
  }
  // -1 means that no header matched; cell turns it into an empty string.
  int name = -1, price = -1, duration = -1, category = -1, description = -1;
  const auto& header = sheet.rows.front();
  for (std::size_t i = 0; i < header.size(); ++i) {
    std::string h = foldKey(header[i]);
    auto is = [&](std::initializer_list<const char*> words) {
      for (const char* w : words)
        if (h.find(w) != std::string::npos) return true;
      return false;
    };
    int col = static_cast<int>(i);
    // Each header fills at most one field and the first match for a field keeps it. The name is
    // tested last because "servicio" also occurs in other headers: "Descripción del servicio" goes
    // to the description and "Precio del servicio" to the price when those are still free.
    if (description < 0 && is({"descripcion", "detalle"}))
      description = col;
    else if (category < 0 && is({"categoria", "departamento", "tipo"}))
      category = col;
    else if (duration < 0 && is({"duracion", "minutos", "tiempo"}))
      duration = col;
    else if (price < 0 && is({"precio", "costo", "importe", "tarifa"}))
      price = col;
    else if (name < 0 && is({"servicio", "nombre", "concepto"}))
      name = col;
  }
  // Only the name column is required; a missing one of the others leaves its field unset in the
  // rows.
  if (name < 0) {
    out.error = "No encontré la columna con el nombre del servicio (por ejemplo «Servicio» o «Nombre»).";
    return out;
  }
  auto cell = [](const std::vector<std::string>& row, int col) -> std::string {
    // Rows may be shorter than the header, so the index is checked against each row.
    return col >= 0 && static_cast<std::size_t>(col) < row.size() ? collapse(row[static_cast<std::size_t>(col)]) : "";
  };
  for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
    const auto& row = sheet.rows[r];
    ServiceRow s;
    // Without a recorded line number the position counted from 1 is used: r = 1, the first row
    // after the header, gives 2.
    s.sourceRow = r < sheet.lineNumbers.size() ? sheet.lineNumbers[r] : r + 1;
    s.name = cell(row, name);
    if (s.name.empty()) continue;
    if (s.name.size() > 200) s.name.resize(200);
    // A price that cannot be read leaves the field unset, and the row is still kept.
    if (auto p = cell(row, price); !p.empty()) s.price = priceOf(p);
    if (auto d = cell(row, duration); !d.empty()) s.durationMinutes = minutesIn(d);
    if (auto c = cell(row, category); !c.empty()) s.category = c.substr(0, 160);
    if (auto d = cell(row, description); !d.empty()) s.description = d.substr(0, 4000);
    out.rows.push_back(std::move(s));
  }
  return out;
}

}  // namespace veskar::help
