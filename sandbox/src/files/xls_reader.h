#pragma once
// The first worksheet of a legacy Excel 97-2003 workbook (.xls, BIFF8) through libfreexl.
#include <string_view>

#include "files/sheet.h"

namespace veskar::files {

ReadResult readXls(std::string_view bytes);

}  // namespace veskar::files
