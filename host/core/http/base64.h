/*
 * Declares padded Base64 conversion; text that cannot be decoded gives nullopt.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace veskar {
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);
}  // namespace veskar
