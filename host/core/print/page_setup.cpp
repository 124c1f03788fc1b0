/*
 * Turns a JSON print announcement into a checked PrintPreparation, picks paper for it, and
 * separately works out the folder and file name for automation PDFs. decodePreparation refuses bad
 * names and sizes, so choosePaper does arithmetic on the measurements without testing them again.
 * The file number comes from the names already on disk, as no counter is kept between calls.
 */
#include "print/page_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "app/paths.h"
#include "bridge/args.h"

namespace veskar::print {

namespace {

constexpr const char* kCommand = "prepare";

Failure invalid(std::string_view key, const std::string& why) {
  return Failure("invalid args `" + std::string(key) + "` for command `" + kCommand + "`: " + why);
}

bool isTargetName(const std::string& name) {
  if (name.empty() || name.size() > kMaxTargetLength) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

Result<double> decodeSize(const Json& args, std::string_view key) {
  const std::string expected = "expected a number of millimetres from 10 to 2000";
  auto it = args.find(key);
  if (it == args.end()) return invalid(key, "command prepare missing required key " + std::string(key));
  if (!it->is_number()) return invalid(key, "invalid type: " + jsonTypeName(*it) + ", " + expected);
  const double mm = it->get<double>();
  // NaN compares false with both bounds, so the range test alone would let it through. The bounds
  // themselves are accepted: 10 passes, 9.99 does not.
  if (!std::isfinite(mm) || mm < kMinSizeMm || mm > kMaxSizeMm)
    return invalid(key, "invalid value: " + it->dump() + ", " + expected);
  return mm;
}

bool isTicket(const std::string& target) { return target == "sale-ticket" || target == "offline-sale-ticket"; }
bool isLabel(const std::string& target) { return target == "label-sheet"; }

}  // namespace

Result<PrintPreparation> decodePreparation(const Json& args) {
  if (!args.is_object())
    return Failure("invalid args for command `" + std::string(kCommand) + "`: expected an object, found " +
                   jsonTypeName(args));
  PrintPreparation out;
  auto target = args.find("target");
  // A missing target and an explicit null both leave out.target unset, which choosePaper answers
  // with Letter.
  if (target != args.end() && !target->is_null()) {
    if (!target->is_string())
      return invalid("target", "invalid type: " + jsonTypeName(*target) + ", expected a string or null");
    std::string name = target->get<std::string>();
    if (!isTargetName(name))
      return invalid("target", "expected up to 64 characters of lower-case letters, digits and hyphens");
    out.target = std::move(name);
  }
  auto width = decodeSize(args, "widthMm");
  if (!width.ok()) return width.failure();
  auto height = decodeSize(args, "heightMm");
  if (!height.ok()) return height.failure();
  out.widthMm = width.value();
  out.heightMm = height.value();
  return out;
}

PaperChoice choosePaper(const std::optional<PrintPreparation>& preparation) {
  // No preparation and no target both become the empty name, which matches neither test below, so
  // `preparation` is dereferenced only when it is present.
  const std::string target = preparation && preparation->target ? *preparation->target : std::string();
  // The roll's width is fixed and the measured one ignored; only the height counts. A ticket
  // measured at 100 mm gets 100 * 1.08 + 6 = 114 mm of paper.
  if (isTicket(target))
    return {PaperKind::TicketRoll, kTicketRollWidthMm, preparation->heightMm * kTicketStretch + kTicketSlackMm, {}};
  if (isLabel(target)) return {PaperKind::Label, preparation->widthMm, preparation->heightMm, {}};
  const double m = kLetterMarginMm;
  return {PaperKind::Letter, kLetterWidthMm, kLetterHeightMm, {m, m, m, m}};
}

std::filesystem::path automationPrintDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("VESKAR_PRINT_DIR"); dir && *dir) return dir;
  return appDataDir() / "prints";
}

std::filesystem::path nextPrintFile(const std::filesystem::path& dir) {
  long highest = 0;
  std::error_code ec;
  // A folder that cannot be opened yields the end iterator, so the scan is skipped and the result
  // is print-1.pdf. An error midway ends the scan with the highest number found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // A print still being written counts too, so two prints never share a name.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".part") name.resize(name.size() - 5);
    // "print-" and ".pdf" take 10 characters together, so a longer name has at least one between
    // them.
    if (name.size() <= 10 || name.rfind("print-", 0) != 0 || name.substr(name.size() - 4) != ".pdf") continue;
    const std::string digits = name.substr(6, name.size() - 10);
    // Nine digits fit a 32-bit long even after adding one; names with more digits are passed over.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    highest = std::max(highest, std::strtol(digits.c_str(), nullptr, 10));
  }
  return dir / ("print-" + std::to_string(highest + 1) + ".pdf");
}

}  // namespace veskar::print
