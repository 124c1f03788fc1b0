/*
 * Reads a Spanish request for a new product into its parts by searching for marker words.
 * asksForProduct decides on folded text whether the question is such a request, and
 * readProductRequest does the reading. The reader keeps the original text next to a lower-case
 * copy of equal length: positions are found in the copy and the pieces are cut from the original.
 * Only the name is required; other parts keep their defaults when no marker for them is found.
 */
#include "help/product_request.h"

#include <algorithm>
#include <cctype>

#include "domain/import_text.h"

namespace veskar::help {

namespace {

using domain::importing::collapse;
using domain::importing::foldKey;

// Lower-cases ASCII only, so byte offsets stay those of the original text.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string trimmed(std::string text) {
  const char* junk = " \t\r\n,.;:\"'«»“”";
  std::size_t start = text.find_first_not_of(junk);
  if (start == std::string::npos) return "";
  std::size_t end = text.find_last_not_of(junk);
  return collapse(text.substr(start, end - start + 1));
}

// Where the next part of the request begins after `from`, or the end of the text.
std::size_t nextPart(const std::string& lower, std::size_t from) {
  std::size_t best = lower.size();
  for (const char* marker : {" con ", "colores", "color ", "tallas", "talla ", "existencia", "categor", " a $", " en $",
                             " por $", " de $", "$", " sin iva", " precio"}) {
    // The earliest marker wins, whatever its place in the list. In "gorra azul a $150" both " a $"
    // and "$" are found, and the smaller offset keeps the preposition out of the name.
    std::size_t at = lower.find(marker, from);
    if (at != std::string::npos) best = std::min(best, at);
  }
  return best;
}

// "rojo, azul y negro" → {"rojo", "azul", "negro"}.
std::vector<std::string> listOf(std::string text) {
  std::vector<std::string> out;
  std::string lower = lowerAscii(text);
  // Both strings get the same replacement so that their offsets stay equal. "rojo, azul y negro"
  // becomes "rojo, azul,negro", and the loop ends once no " y " is left.
  for (std::size_t at; (at = lower.find(" y ")) != std::string::npos;) {
    text.replace(at, 3, ",");
    lower.replace(at, 3, ",");
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item = trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Empty items and exact repeats are dropped and the order of first mention is kept; "Rojo" and
    // "rojo" count as different.
    if (!item.empty() && std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// The text after the first of `markers` (skipping the rest of that word), up to the next part.
std::optional<std::string> partAfter(const std::string& text, const std::string& lower,
                                     std::initializer_list<const char*> markers) {
  // Markers are tried in list order, not text order, so callers put the preferred form first.
  for (const char* marker : markers) {
    std::size_t at = lower.find(marker);
    if (at == std::string::npos) continue;
    std::size_t start = lower.find_first_of(" :", at);
    if (start == std::string::npos) return std::nullopt;
    // The search starts after the separator. For "tallas CH y M, existencia 2" the piece runs from
    // the space after "tallas" to "existencia", and trimming leaves "CH y M".
    std::size_t end = nextPart(lower, start + 1);
    return trimmed(text.substr(start, end - start));
  }
  return std::nullopt;
}

std::optional<dec::Fixed> numberAt(const std::string& text, std::size_t from) {
  std::size_t start = text.find_first_of("0123456789", from);
  // The first digit must lie within two bytes of `from`, so "$ 150" is read but a number further
  // on is not mistaken for this one.
  if (start == std::string::npos || start > from + 2) return std::nullopt;
  // Commas and dots are taken along with the digits, so "150, tallas" first gives "150,"; the loop
  // below removes the trailing comma.
  std::size_t end = text.find_first_not_of("0123456789.,", start);
  std::string digits = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  while (!digits.empty() && (digits.back() == '.' || digits.back() == ',')) digits.pop_back();
  return domain::importing::amount(digits);
}

}  // namespace

bool asksForProduct(std::string_view question) {
  std::string f = foldKey(question);
  bool verb = false;
  for (const char* v : {"crea", "agrega", "registra", "da de alta", "dar de alta", "alta de"})
    verb = verb || f.find(v) != std::string::npos;
  // "como " marks a question about how to do it: "¿Cómo registrar un producto?" contains a verb
  // and the noun but must not start a draft.
  return verb && f.find("producto") != std::string::npos && f.find("como ") == std::string::npos;
}

std::optional<ProductRequest> readProductRequest(std::string_view question) {
  std::string text(question), lower = lowerAscii(question);
  std::size_t word = lower.find("producto");
  if (word == std::string::npos) return std::nullopt;
  std::size_t start = lower.find(' ', word);
  if (start == std::string::npos) return std::nullopt;
  // Each step stops on the filler's closing space, so that the next filler can match there.
  // "producto nuevo que se llame Gorra" loses both fillers, because they are tried once in this
  // order.
  for (const char* filler : {" llamado ", " llamada ", " nuevo ", " que se llame "})
    if (lower.compare(start, std::string_view(filler).size(), filler) == 0)
      start += std::string_view(filler).size() - 1;
  ProductRequest out;
  // The search begins on the space itself, so "producto a $150" meets " a $" at once, the name is
  // empty and nothing is returned.
  out.name = trimmed(text.substr(start, nextPart(lower, start) - start));
  if (out.name.empty()) return std::nullopt;

  std::size_t dollar = lower.find('$');
  if (dollar != std::string::npos) out.price = numberAt(text, dollar + 1);
  // Reached when there is no dollar sign or no number right after the first one.
  if (!out.price) {
    std::size_t at = lower.find(" precio");
    if (at != std::string::npos) {
      std::size_t digit = lower.find_first_of("0123456789", at);
      // The distance limit keeps the number tied to its word: in " precio de 150" the digit is at
      // offset 11 and is accepted.
      if (digit != std::string::npos && digit < at + 14) out.price = numberAt(text, digit);
    }
  }
  if (lower.find("sin iva") != std::string::npos) out.taxRate = "0.0000";
  // Both spellings are needed because lowerAscii keeps accents. An empty piece leaves the category
  // unset.
  if (auto c = partAfter(text, lower, {"categoría", "categoria"}); c && !c->empty()) out.category = *c;
  if (auto c = partAfter(text, lower, {"colores", "color "})) out.colors = listOf(*c);
  if (auto s = partAfter(text, lower, {"tallas", "talla "})) out.sizes = listOf(*s);
  std::size_t stock = lower.find("existencia");
  if (stock != std::string::npos) {
    std::size_t digit = lower.find_first_of("0123456789", stock);
    // "existencias de 5" has its digit at offset 15, just inside the limit; a later number is
    // taken to belong to something else.
    if (digit != std::string::npos && digit < stock + 16) out.quantityPerVariant = numberAt(text, digit);
  }
  return out;
}

}  // namespace veskar::help
