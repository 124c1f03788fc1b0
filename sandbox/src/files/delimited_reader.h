#pragma once
// CSV and TSV: quoted fields with doubled quotes, separators and line breaks inside quotes,
// CRLF or LF, UTF-8 with or without a byte-order mark, or Latin-1 (Windows-1252) when the
// bytes are not valid UTF-8.
#include <string_view>

#include "files/sheet.h"

namespace veskar::files {

// `separator` 0 picks the one of ',' ';' '\t' that appears most in the first line outside quotes.
ReadResult readDelimited(std::string_view bytes, char separator);

// The text as UTF-8: unchanged when it already is, else read as Windows-1252.
std::string asUtf8(std::string_view bytes);
bool isUtf8(std::string_view bytes);

}  // namespace veskar::files
