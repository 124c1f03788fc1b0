/*
 * Folds a product code with ICU: normalize, trim, upper-case, then back to UTF-8.
 */
#include "util/code_text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace veskar::text {

std::string normalizeCode(const std::string& code) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(code);
  icu::UnicodeString normal = U_SUCCESS(status) ? nfkc->normalize(source, status) : source;
  // If normalization fails, the raw text goes on and is still trimmed and upper-cased.
  if (U_FAILURE(status)) normal = source;
  // The fixed locale keeps casing independent of the process's own.
  normal.trim().toUpper(icu::Locale::getUS());
  std::string out;
  normal.toUTF8String(out);
  return out;
}

}  // namespace veskar::text
