#pragma once
// A spreadsheet read into rows of text cells, whatever file it came from, and the limits every
// reader keeps so that a hostile or huge file is refused instead of exhausting the service.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veskar::files {

inline constexpr std::size_t kMaxFileBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxRows = 5000;  // rows with content, the header included
inline constexpr std::size_t kMaxColumns = 200;
inline constexpr std::size_t kMaxCellBytes = 32 * 1024;
// What an .xlsx part may inflate to: far above any real catalog of kMaxRows rows.
inline constexpr std::size_t kMaxUnpackedBytes = 64 * 1024 * 1024;

struct Sheet {
  std::vector<std::vector<std::string>> rows;  // UTF-8 cells; blank rows dropped
  std::vector<std::size_t> lineNumbers;        // the file's own row number of each kept row
  std::string sheetName;                       // empty for text files
};

// A refusal in the user's words.
struct ReadError {
  std::string message;
};

using ReadResult = std::variant<Sheet, ReadError>;

// Keeps a row unless every cell is blank; refuses past the row limit.
// Returns false (and fills `error`) when the sheet would grow past kMaxRows.
bool keepRow(Sheet& sheet, std::vector<std::string> row, std::size_t lineNumber, ReadError& error);

std::string trim(std::string_view text);
std::string tooManyRowsMessage();

}  // namespace veskar::files
