#pragma once
// Paper for the page's printouts. WebKitGTK ignores the style sheet's page
// size, so the page tells the host what it is about to print (the print
// target and the measured size of its element) and the host chooses the
// paper before the print dialog or the automation PDF is set up.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "common/json.h"
#include "common/result.h"

namespace veskar::print {

// What the page announced with `plugin:print|prepare`.
struct PrintPreparation {
  std::optional<std::string> target;  // null: no named target
  double widthMm = 0;
  double heightMm = 0;
};

inline constexpr double kMinSizeMm = 10;
inline constexpr double kMaxSizeMm = 2000;
inline constexpr std::size_t kMaxTargetLength = 64;

// The preparation, or the bridge's invalid-args text.
Result<PrintPreparation> decodePreparation(const Json& args);

enum class PaperKind { Letter, TicketRoll, Label };

struct Margins {
  double top = 0, bottom = 0, left = 0, right = 0;  // millimetres
};

struct PaperChoice {
  PaperKind kind = PaperKind::Letter;
  double widthMm = 0;
  double heightMm = 0;
  Margins margins;
};

inline constexpr double kTicketRollWidthMm = 80;
// The measured ticket is a little shorter than its printout: the web view
// prints CSS millimetres a few percent larger than paper millimetres, and
// rounds line boxes. The slack keeps the last line on the one page.
inline constexpr double kTicketSlackMm = 6;
inline constexpr double kTicketStretch = 1.08;
inline constexpr double kLetterWidthMm = 215.9;
inline constexpr double kLetterHeightMm = 279.4;
inline constexpr double kLetterMarginMm = 6.35;

// Sale ticket and offline receipt: an 80 mm roll as long as the ticket;
// label sheet: one label per page at the label's size; anything else, or
// nothing announced: Letter with the usual margins.
PaperChoice choosePaper(const std::optional<PrintPreparation>& preparation);

// Holds the page's announcement until the next print takes it, so a print
// the page did not announce falls back to Letter.
class PendingPrint {
 public:
  void set(PrintPreparation preparation) { pending_ = std::move(preparation); }
  std::optional<PrintPreparation> take() { return std::exchange(pending_, std::nullopt); }
  void clear() { pending_.reset(); }

 private:
  std::optional<PrintPreparation> pending_;
};

// Where automation prints go: $VESKAR_PRINT_DIR, else <data dir>/<app>/prints.
std::filesystem::path automationPrintDir();
// print-<n>.pdf in `dir`, n one above the highest already there, finished
// (print-<n>.pdf) or still being written (print-<n>.pdf.part); 1 in an empty
// or missing folder.
std::filesystem::path nextPrintFile(const std::filesystem::path& dir);

}  // namespace veskar::print
