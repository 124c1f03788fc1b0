/*
 * Normalises spreadsheet text for the import. Splitting on blanks is the base: collapse rejoins
 * the words with single spaces, foldKey goes on from there to drop case and accents, and the size
 * readers work on the same cleaned text. The functions keep no state between calls, and text that
 * doesn't fit gives an empty result or nullopt.
 */
#include "domain/import_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veskar::domain::importing {

namespace {
// Accented capitals and small letters of Spanish and their plain forms, as UTF-8 pairs.
constexpr std::array<std::pair<const char*, char>, 14> kPlain = {{{"á", 'a'},
                                                                  {"é", 'e'},
                                                                  {"í", 'i'},
                                                                  {"ó", 'o'},
                                                                  {"ú", 'u'},
                                                                  {"ü", 'u'},
                                                                  {"ñ", 'n'},
                                                                  {"Á", 'a'},
                                                                  {"É", 'e'},
                                                                  {"Í", 'i'},
                                                                  {"Ó", 'o'},
                                                                  {"Ú", 'u'},
                                                                  {"Ü", 'u'},
                                                                  {"Ñ", 'n'}}};

bool blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Runs of blanks and blanks at the ends yield no empty words. The clear after the move is needed
// because a moved-from string has no guaranteed content.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char ch : text) {
    if (blank(ch)) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(ch);
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// False for empty text, so "-5" isn't taken for a range with a missing start.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The cast matters: toupper is undefined for negative values, which the bytes of UTF-8 letters can
// be where char is signed.
std::string upper(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}
}  // namespace

std::string collapse(std::string_view text) {
  std::string out;
  for (const auto& w : words(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Accented letters take several bytes, so they are matched as whole sequences before the bytewise
// lowering: "CAFÉ" gives "cafe", one byte shorter.
std::string foldKey(std::string_view text) {
  std::string c = collapse(text), out;
  for (std::size_t i = 0; i < c.size();) {
    bool replaced = false;
    for (const auto& [accented, plain] : kPlain) {
      std::string_view a(accented);
      if (c.compare(i, a.size(), a) == 0) {
        out.push_back(plain);
        i += a.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c[i++]))));
  }
  return out;
}

// Decides what a comma means. "$1,234.50" also has a dot, so its comma separates thousands;
// "1,234" has three digits after it and reads as 1234; "1234,5" reads as 1234.5. "1,23,45" fits
// neither form and gives nullopt.
std::optional<dec::Fixed> amount(std::string_view text) {
  std::string s;
  for (char ch : text)
    if (ch != '$' && !blank(ch)) s.push_back(ch);
  if (s.empty()) return std::nullopt;
  auto comma = s.rfind(',');
  if (comma != std::string::npos) {
    bool alsoDot = s.find('.') != std::string::npos;
    if (alsoDot || s.size() - comma - 1 == 3)
      s.erase(std::remove(s.begin(), s.end(), ','), s.end());  // thousands separators
    else if (s.find(',') == comma)
      s[comma] = '.';  // a decimal comma
    else
      return std::nullopt;
  }
  return dec::parse(s, 14, 4);
}

Sizes splitSizes(std::string_view cell) {
  std::string c = collapse(cell);
  Sizes out;
  if (c.empty()) return out;
  auto dash = c.find('-');
  // Both sides of the first dash must be digits. "2-4-6" fails, since "4-6" isn't a number, and
  // stays a single size.
  if (dash != std::string::npos && allDigits(collapse(c.substr(0, dash))) && allDigits(collapse(c.substr(dash + 1)))) {
    int from = std::stoi(collapse(c.substr(0, dash))), to = std::stoi(collapse(c.substr(dash + 1)));
    out.range = std::to_string(from) + "-" + std::to_string(to);
    // "22-25" expands to 22, 23, 24 and 25. A span over 15, as in "22-60", or one that doesn't
    // rise leaves the sizes empty, with only the range set.
    if (from < to && to - from <= 15)
      for (int s = from; s <= to; ++s) out.sizes.push_back(std::to_string(s));
    return out;
  }
  std::string part;
  // The added slash flushes the last part. Repeats are dropped by exact match, so "S/M/S" gives S
  // and M.
  for (char ch : c + "/") {
    if (ch == '/' || ch == ',' || ch == ';' || ch == '|') {
      std::string p = collapse(part);
      if (!p.empty() && std::find(out.sizes.begin(), out.sizes.end(), p) == out.sizes.end()) out.sizes.push_back(p);
      part.clear();
    } else {
      part.push_back(ch);
    }
  }
  return out;
}

// Compares in capitals but returns the size as typed: "Playera polo ch" gives "ch". A one-word
// name has no size.
std::string trailingSize(std::string_view name) {
  static const std::array<const char*, 11> kLetterSizes = {"XS", "S", "M",  "L",  "XL", "XXL",
                                                           "CH", "G", "EG", "XG", "UNI"};
  auto w = words(name);
  if (w.size() < 2) return "";
  std::string last = upper(w.back());
  const std::string& before = w[w.size() - 2];
  // "Aceite 1 L" names a volume, not a size.
  if (allDigits(before) || before.find_first_of("0123456789") != std::string::npos) return "";
  for (const char* s : kLetterSizes)
    if (last == s) return w.back();
  // Accepts any last word after "talla", as in "Zapato talla 26". At least three words are
  // required, so "Talla 26" alone isn't split.
  if (upper(before) == "TALLA" && w.size() >= 3) return w.back();
  return "";
}

}  // namespace veskar::domain::importing
