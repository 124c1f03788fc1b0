#pragma once
#include <string_view>

namespace veskar {

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool isUtf8(std::string_view bytes);

}  // namespace veskar
