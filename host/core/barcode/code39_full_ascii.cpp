#include "barcode/code39_full_ascii.h"

namespace veskar {

namespace {

// The printable character of one shift pair, or 0 when the pair has none.
char shifted(char shift, char letter) {
  if (letter < 'A' || letter > 'Z') return 0;
  const int index = letter - 'A';
  switch (shift) {
    case '+':
      return static_cast<char>('a' + index);
    case '/':
      if (letter <= 'O') return static_cast<char>('!' + index);
      return letter == 'Z' ? ':' : 0;
    case '%': {
      // %F..%J, %K..%O, %P..%S, %V and %W; the rest are control characters.
      constexpr char kPercent[] = "\0\0\0\0\0;<=>?[\\]^_{|}~\0\0@`\0\0\0";
      static_assert(sizeof kPercent == 27);
      return kPercent[index];
    }
    default:  // '$' pairs are all control characters
      return 0;
  }
}

bool isShift(char c) { return c == '$' || c == '%' || c == '/' || c == '+'; }

}  // namespace

std::optional<std::string> code39FullAscii(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (!isShift(raw[i])) {
      text.push_back(raw[i]);
      continue;
    }
    if (i + 1 == raw.size()) return std::nullopt;
    const char c = shifted(raw[i], raw[i + 1]);
    if (c == 0) return std::nullopt;
    text.push_back(c);
    ++i;
  }
  return text;
}

}  // namespace veskar
