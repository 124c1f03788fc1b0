#pragma once
// Reading what people type in catalog spreadsheets: names compared without case, accents or
// extra blanks, amounts with currency signs and thousands separators, and size lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/decimal.h"

namespace veskar::domain::importing {

// "  Playera   POLO " → "playera polo"; "Café" and "cafe" compare equal.
std::string foldKey(std::string_view text);
// Trimmed, with runs of blanks collapsed to one.
std::string collapse(std::string_view text);

// "$1,234.50", "1234,5", " 12 " → fixed point; nullopt when not a non-negative amount with at
// most 4 decimals.
std::optional<dec::Fixed> amount(std::string_view text);

struct Sizes {
  std::vector<std::string> sizes;  // more than one: the row holds several sizes
  std::string range;               // "22-25" when the cell was a numeric range
};
// "S/M/L", "CH, M, G" or "22-25" → the sizes; a single size stays one.
Sizes splitSizes(std::string_view cell);

// A size written at the end of a product name ("Playera polo CH"), or "".
std::string trailingSize(std::string_view name);

}  // namespace veskar::domain::importing
