/*
 * Chooses a reader by the file name's extension, but only after the leading bytes agree with it.
 * Name, emptiness and size are checked before any parsing, and each refusal comes back as a
 * ReadError.
 */
#include "files/spreadsheet.h"

#include "files/delimited_reader.h"
#include "files/xls_reader.h"
#include "files/xlsx_reader.h"

namespace veskar::files {

namespace {
// Uses the last dot, so "lista.v2.XLSX" gives "xlsx"; a name without a dot gives an empty text,
// which the caller refuses. The cast to unsigned char matters because tolower is undefined for
// negative values.
std::string extensionOf(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string ext(name.substr(dot + 1));
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext;
}
// substr shortens itself to what is there, so a file under four bytes simply compares unequal.
bool isZip(std::string_view b) { return b.substr(0, 4) == std::string_view("PK\x03\x04", 4); }
bool isCompound(std::string_view b) {
  return b.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}
}  // namespace

ReadResult readSpreadsheet(std::string_view fileName, std::string_view bytes) {
  std::string ext = extensionOf(fileName);
  if (ext != "xlsx" && ext != "xls" && ext != "csv" && ext != "tsv")
    return ReadError{"Sube un archivo .xlsx, .xls, .csv o .tsv."};
  if (bytes.empty()) return ReadError{"El archivo está vacío."};
  if (bytes.size() > kMaxFileBytes) return ReadError{"El archivo supera el límite de 10 MB."};
  ReadResult result = ReadError{""};
  if (ext == "xlsx") {
    if (!isZip(bytes))
      return ReadError{
          "El archivo no es un libro de Excel .xlsx aunque su nombre lo indique. Ábrelo y guárdalo como "
          ".xlsx o como CSV."};
    result = readXlsx(bytes);
  } else if (ext == "xls") {
    if (!isCompound(bytes))
      return ReadError{
          "El archivo no es un libro de Excel 97-2003 (.xls) aunque su nombre lo indique. Ábrelo y "
          "guárdalo como .xlsx o como CSV."};
    result = readXls(bytes);
  } else {
    // Caught here so that the user learns the extension is wrong, rather than getting
    // readDelimited's general message about binary data.
    if (isZip(bytes) || isCompound(bytes))
      return ReadError{"El archivo es un libro de Excel aunque su nombre termina en ." + ext +
                       ". Súbelo con su extensión original o guárdalo como CSV."};
    // A .tsv is fixed to tabs; for .csv the 0 lets the reader guess, since semicolons are common
    // there too.
    result = readDelimited(bytes, ext == "tsv" ? '\t' : 0);
  }
  // get_if gives null when the reader returned an error, so that error passes through unchanged.
  if (auto* sheet = std::get_if<Sheet>(&result); sheet && sheet->rows.empty())
    return ReadError{"El archivo no tiene filas con datos."};
  return result;
}

}  // namespace veskar::files
