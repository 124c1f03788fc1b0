/*
 * Turns the bytes of an .xlsx workbook, a zip archive of XML entries, into a Sheet holding the
 * text of its first worksheet. readXlsx opens the archive in memory, finds the worksheet through
 * the workbook and its relationships, and loads the shared strings before walking the cells, which
 * refer to those strings by index. Archive entries are read through entry(), which raises the
 * tooBig flag when one unpacks past the limit. That flag has to be checked before a missing entry
 * or a fallback path is taken at face value.
 */
#include "files/xlsx_reader.h"

#include <zip.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace veskar::files {

namespace {

const char* kBroken = "El archivo .xlsx está dañado: no pudimos leer su contenido. Ábrelo y guárdalo de nuevo.";

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The archive reads straight from the caller's bytes (the 0 tells libzip not to free them), so
// they must outlive the returned Zip.
Zip openZip(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return nullptr;
  zip_t* z = zip_open_from_source(source, ZIP_RDONLY, &error);
  // Opening takes over the source only on success; after a failure it still has to be freed here.
  if (!z) zip_source_free(source);
  zip_error_fini(&error);
  return Zip(z);
}

// An entry's bytes; nullopt when absent, unreadable or inflating past the limit.
std::optional<std::string> entry(zip_t* z, const std::string& name, bool& tooBig) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(z, name.c_str(), 0, &st) != 0) return std::nullopt;
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxUnpackedBytes) {
    tooBig = true;
    return std::nullopt;
  }
  std::unique_ptr<zip_file_t, EntryCloser> f(zip_fopen(z, name.c_str(), 0));
  if (!f) return std::nullopt;
  std::string out;
  char buffer[65536];
  for (;;) {
    zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    // The declared size may lie; the bytes actually inflated are what count.
    if (out.size() > kMaxUnpackedBytes) {
      tooBig = true;
      return std::nullopt;
    }
  }
  return out;
}

// Writers may bind the spreadsheet namespace to a prefix, so "x:row" and "row" both have to
// compare as "row".
std::string_view localName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Without a match this gives a null node, which pugixml accepts as a parent, so chained lookups
// need no check at each step.
pugi::xml_node child(const pugi::xml_node& parent, std::string_view name) {
  for (auto c : parent.children())
    if (localName(c) == name) return c;
  return {};
}

// All text of <t> elements below the node, phonetic runs left out.
void collectText(const pugi::xml_node& node, std::string& out) {
  // Rich text splits a string into runs; pieces "Ca" and "fé" from two runs are joined in document
  // order as "Café".
  for (auto c : node.children()) {
    auto name = localName(c);
    if (name == "t")
      out += c.text().get();
    else if (name != "rPh")
      collectText(c, out);
  }
}

// "BC12" → column 54 (zero-based); nullopt when not a cell reference.
std::optional<std::size_t> columnOf(std::string_view ref) {
  std::size_t col = 0, i = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    // Letters are digits from A=1 to Z=26: BC gives 2 * 26 + 3 = 55, and the final - 1 makes it
    // 54.
    col = col * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    // 16384 is column XFD, the last one in the format; stopping here also keeps a long run of
    // letters from overflowing col.
    if (col > 16384) return std::nullopt;
    ++i;
  }
  if (i == 0) return std::nullopt;
  return col - 1;
}

// The worksheet of the workbook's first sheet, as a path inside the archive.
std::string firstSheetPath(zip_t* z, bool& tooBig, std::string& sheetName) {
  const std::string fallback = "xl/worksheets/sheet1.xml";
  auto workbook = entry(z, "xl/workbook.xml", tooBig);
  auto rels = entry(z, "xl/_rels/workbook.xml.rels", tooBig);
  // A missing entry falls back to the usual path, while XML that does not parse yields an empty
  // path, which readXlsx reports as a damaged file.
  if (!workbook || !rels) return fallback;
  pugi::xml_document wb, rl;
  if (!wb.load_buffer(workbook->data(), workbook->size()) || !rl.load_buffer(rels->data(), rels->size())) return "";
  pugi::xml_node sheet = child(child(child(wb, "workbook"), "sheets"), "sheet");
  if (!sheet) return fallback;
  sheetName = sheet.attribute("name").value();
  std::string rid;
  for (auto a : sheet.attributes()) {
    std::string_view n = a.name();
    if (n == "r:id" || (n.size() > 3 && n.substr(n.size() - 3) == ":id")) rid = a.value();
  }
  for (auto rel : child(rl, "Relationships").children()) {
    if (rel.attribute("Id").value() != rid) continue;
    std::string target = rel.attribute("Target").value();
    // A leading slash means the archive root, which zip names carry without the slash; other
    // targets are relative to xl/, so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    return "xl/" + target;
  }
  return fallback;
}

}  // namespace

// Text without an exponent and with at most 4 decimals is returned untouched, so "12.50" keeps its
// zero. The rest goes through a double: "1.2E3" becomes "1200" and "19.989999999999998" becomes
// "19.99".
std::string numberText(std::string_view raw) {
  std::string text(raw);
  bool plain = text.find_first_of("eE") == std::string::npos;
  auto dot = text.find('.');
  if (plain && (dot == std::string::npos || text.size() - dot - 1 <= 4)) return text;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return text;
  char buffer[64];
  if (std::fabs(v) < 1e15 && v == std::floor(v)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  std::string out = buffer;
  while (!out.empty() && out.back() == '0') out.pop_back();
  // Stripping zeros stops at the point, so "100.0000" first becomes "100." and then "100".
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

ReadResult readXlsx(std::string_view bytes) {
  Zip z = openZip(bytes);
  if (!z) return ReadError{kBroken};
  bool tooBig = false;
  Sheet sheet;
  std::string path = firstSheetPath(z.get(), tooBig, sheet.sheetName);
  // Tested before the path is used, because an oversized workbook entry makes firstSheetPath
  // return its ordinary-looking fallback.
  if (tooBig) return ReadError{"El archivo .xlsx es demasiado grande una vez descomprimido."};
  if (path.empty()) return ReadError{kBroken};

  std::vector<std::string> shared;
  if (auto sst = entry(z.get(), "xl/sharedStrings.xml", tooBig)) {
    pugi::xml_document doc;
    if (!doc.load_buffer(sst->data(), sst->size())) return ReadError{kBroken};
    for (auto si : child(doc, "sst").children()) {
      if (localName(si) != "si") continue;
      std::string text;
      collectText(si, text);
      // Empty strings are pushed too, since cells address this list by position.
      shared.push_back(std::move(text));
    }
  }
  auto xml = entry(z.get(), path, tooBig);
  // Also covers oversized shared strings, which merely skipped the block above.
  if (tooBig) return ReadError{"El archivo .xlsx es demasiado grande una vez descomprimido."};
  if (!xml) return ReadError{"El archivo .xlsx no tiene hojas con datos."};
  pugi::xml_document doc;
  if (!doc.load_buffer(xml->data(), xml->size())) return ReadError{kBroken};

  ReadError error;
  std::size_t nextLine = 1;
  for (auto row : child(child(doc, "worksheet"), "sheetData").children()) {
    if (localName(row) != "row") continue;
    // A row without a number follows the previous one: after row 5 it counts as 6. Cells without a
    // reference continue from nextCol in the same way.
    std::size_t line = row.attribute("r").as_ullong(nextLine);
    nextLine = line + 1;
    std::vector<std::string> cells;
    std::size_t nextCol = 0;
    for (auto c : row.children()) {
      if (localName(c) != "c") continue;
      std::size_t col = nextCol;
      if (auto ref = c.attribute("r"); ref) {
        auto parsed = columnOf(ref.value());
        if (!parsed) return ReadError{kBroken};
        col = *parsed;
      }
      nextCol = col + 1;
      // Checked before the resize below, so a far-off reference cannot make the row grow past
      // kMaxColumns cells.
      if (col >= kMaxColumns)
        return ReadError{"La fila " + std::to_string(line) + " tiene más de " + std::to_string(kMaxColumns) +
                         " columnas."};
      std::string type = c.attribute("t").value();
      std::string value;
      if (type == "inlineStr") {
        collectText(child(c, "is"), value);
      } else {
        std::string v = child(c, "v").text().get();
        if (type == "s") {
          char* end = nullptr;
          unsigned long index = std::strtoul(v.c_str(), &end, 10);
          if (v.empty() || *end != '\0' || index >= shared.size()) return ReadError{kBroken};
          value = shared[index];
        } else if (type == "b") {
          value = v == "1" ? "VERDADERO" : "FALSO";
        } else if (type == "str" || type == "e") {
          value = v;
        } else {
          value = numberText(v);
        }
      }
      if (value.size() > kMaxCellBytes)
        return ReadError{"La fila " + std::to_string(line) + " tiene una celda demasiado larga."};
      // Cells absent from the XML become empty strings: with only A and D present, D is col 3 and
      // the row grows to 4 cells.
      if (cells.size() <= col) cells.resize(col + 1);
      cells[col] = std::move(value);
    }
    if (!keepRow(sheet, std::move(cells), line, error)) return error;
  }
  return sheet;
}

}  // namespace veskar::files
