#pragma once
// Reads an uploaded catalog file by its name and checks that its bytes are of that kind.
#include <string_view>

#include "files/sheet.h"

namespace veskar::files {

ReadResult readSpreadsheet(std::string_view fileName, std::string_view bytes);

}  // namespace veskar::files
