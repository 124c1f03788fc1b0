#pragma once
// The first worksheet of an Office Open XML workbook (.xlsx): shared and inline strings,
// numbers, booleans and formula results, placed by their cell references.
#include <string_view>

#include "files/sheet.h"

namespace veskar::files {

ReadResult readXlsx(std::string_view bytes);

// Numeric cell text as a person would type it: integers without exponent, at most 4 decimals.
std::string numberText(std::string_view raw);

}  // namespace veskar::files
