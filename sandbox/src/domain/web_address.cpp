/*
 * Turns free text into a slug in one pass over its decomposed characters, and separately checks a
 * finished slug. Normalizing neither shortens the text nor guarantees a result, so its output can
 * still be empty or too long and fail the check.
 */
#include "domain/web_address.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace veskar::domain {

std::string normalizeWebAddress(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfkd->normalize(source, status) : source;
  // If ICU fails, the raw text is used, and accented letters are then dropped whole instead of
  // losing just their accent.
  if (U_FAILURE(status)) decomposed = source;

  std::string out;
  bool pendingHyphen = false;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 ch = decomposed.char32At(i);
    i += U16_LENGTH(ch);
    if (ch >= 0x0300 && ch <= 0x036F) continue;  // combining marks left by the decomposition
    ch = u_tolower(ch);
    bool hyphen = ch == '-' || u_isUWhiteSpace(ch);
    bool kept = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (hyphen) {
      // The hyphen is held back until another kept character arrives, so "a & b" gives "a-b".
      pendingHyphen = !out.empty();  // leading hyphens go
    } else if (kept) {
      if (pendingHyphen) out.push_back('-');
      pendingHyphen = false;
      out.push_back(static_cast<char>(ch));
    }
    // Any other character is dropped without breaking a run of hyphens.
  }
  return out;  // a trailing hyphen is never written
}

bool isValidWebAddress(const std::string& address) {
  if (address.empty() || address.size() > kWebAddressMaxLength) return false;
  // Starting as a hyphen makes a leading hyphen fail the same test as a doubled one.
  char previous = '-';
  for (char ch : address) {
    bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!alnum && (ch != '-' || previous == '-')) return false;
    previous = ch;
  }
  return previous != '-';
}

}  // namespace veskar::domain
