/*
 * Parses CSV or TSV bytes into a Sheet in one pass over the text. The bytes first lose their
 * byte-order mark, are refused if binary, and become UTF-8; only then is a separator guessed, if
 * none was given. A small state machine builds cells and rows, and hands each finished row to
 * keepRow, which trims it and enforces the row limit.
 */
#include "files/delimited_reader.h"

#include <array>

namespace veskar::files {

// The lead byte tells how many continuation bytes must follow, each of the form 10xxxxxx. C0 and
// C1 could only start overlong forms and F5 upwards lies beyond Unicode, so they count as invalid.
bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = c < 0x80                   ? 0
                        : (c >= 0xC2 && c <= 0xDF) ? 1
                        : (c >= 0xE0 && c <= 0xEF) ? 2
                        : (c >= 0xF0 && c <= 0xF4) ? 3
                                                   : 99;
    // Catches a sequence cut off by the end: a three-byte lead at index 0 of a two-byte text gives
    // 0 + 2 >= 2.
    if (extra == 99 || (extra > 0 && i + extra >= s.size())) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string asUtf8(std::string_view bytes) {
  if (isUtf8(bytes)) return std::string(bytes);
  // Windows-1252 differs from Latin-1 in 0x80-0x9F, where spreadsheet programs put € and the
  // curly quotes; undefined bytes there become U+FFFD.
  static constexpr std::array<char16_t, 32> k1252 = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                     0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // Outside 0x80-0x9F the byte value is the code point. Byte 0x80 maps to U+20AC and is written
    // as E2 82 AC; byte 0xF1 (ñ) stays U+00F1 and is written as C3 B1.
    char32_t cp = c >= 0x80 && c < 0xA0 ? k1252[c - 0x80] : c;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {
// A doubled quote flips the state twice and so leaves it unchanged. Ties go to the earlier
// candidate, so a first line without separators is read as comma separated.
char guessSeparator(std::string_view text) {
  std::size_t counts[3] = {0, 0, 0};
  const char candidates[3] = {',', ';', '\t'};
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    if (!quoted && (ch == '\n' || ch == '\r')) break;
    if (!quoted)
      for (int k = 0; k < 3; ++k) counts[k] += ch == candidates[k];
  }
  int best = 0;
  for (int k = 1; k < 3; ++k)
    if (counts[k] > counts[best]) best = k;
  return candidates[best];
}
}  // namespace

ReadResult readDelimited(std::string_view bytes, char separator) {
  // Left in place, the mark would become part of the first header cell.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // A zero byte is valid UTF-8, so the encoding check alone would let it through.
  if (bytes.find('\0') != std::string_view::npos)
    return ReadError{"El archivo no es un texto CSV o TSV: contiene datos binarios."};
  std::string text = asUtf8(bytes);
  if (separator == 0) separator = guessSeparator(text);

  Sheet sheet;
  ReadError error;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, wasQuoted = false;
  std::size_t line = 1, rowLine = 1;
  // Returns false when the cell or the row is over its limit; the caller must then stop and report
  // tooWide.
  auto endCell = [&] {
    if (cell.size() > kMaxCellBytes) return false;
    row.push_back(std::move(cell));
    cell.clear();
    wasQuoted = false;
    return row.size() <= kMaxColumns;
  };
  auto tooWide = [&] {
    return ReadError{"La fila " + std::to_string(rowLine) + " tiene demasiadas columnas o una celda demasiado larga."};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (quoted) {
      if (ch == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell.push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (ch == '\n') ++line;
        cell.push_back(ch);
        // Checked on every character, so a quote that is never closed stops at the cell limit
        // instead of swallowing a large file.
        if (cell.size() > kMaxCellBytes) return tooWide();
      }
      continue;
    }
    // A quote opens a quoted cell only at its start, after spaces at most; in 5" it is plain text.
    // `wasQuoted` keeps a cell from being opened a second time.
    if (ch == '"' && cell.find_first_not_of(" ") == std::string::npos && !wasQuoted) {
      cell.clear();
      quoted = wasQuoted = true;
    } else if (ch == separator) {
      if (!endCell()) return tooWide();
    } else if (ch == '\r' || ch == '\n') {
      // CRLF counts as one line break; otherwise each such line would be followed by a blank row
      // and the numbering would double.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!endCell()) return tooWide();
      if (!keepRow(sheet, std::move(row), rowLine, error)) return error;
      row.clear();
      rowLine = ++line;
    } else {
      cell.push_back(ch);
    }
  }
  if (quoted) return ReadError{"El archivo tiene comillas sin cerrar desde la fila " + std::to_string(rowLine) + "."};
  // Keeps a last row that has no line break after it. After a final line break both are empty and
  // no row is added.
  if (!cell.empty() || !row.empty()) {
    if (!endCell()) return tooWide();
    if (!keepRow(sheet, std::move(row), rowLine, error)) return error;
  }
  return sheet;
}

}  // namespace veskar::files
