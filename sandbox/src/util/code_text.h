#pragma once
// The comparable form of a product code: NFKC (full-width digits become ASCII) and
// upper-cased, so "abc-1", "ABC-1" and "ＡＢＣ－１" are one code.
#include <string>

namespace veskar::text {

std::string normalizeCode(const std::string& code);

}  // namespace veskar::text
