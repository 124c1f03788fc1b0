#pragma once
// Code 39 labels that carry lower case and punctuation spell them as pairs of
// a shift character ($ % / +) and a letter. A reader that hands back the pairs
// as they are looks up a code no product has, so the pairs are resolved here.
#include <optional>
#include <string>
#include <string_view>

namespace veskar {

// The text a Code 39 label means: shift pairs resolved, other characters as
// they are. Nothing when a pair is incomplete, unknown, or stands for a
// control character, which no product code holds.
std::optional<std::string> code39FullAscii(std::string_view raw);

}  // namespace veskar
