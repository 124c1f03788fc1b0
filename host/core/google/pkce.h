#pragma once
// Random values and digests of an OAuth attempt, in unpadded URL-safe Base64.
#include <optional>
#include <string>
#include <string_view>

namespace veskar::google {

// 32 bytes from the cryptographic random generator, encoded (43 characters);
// nullopt when the generator fails.
std::optional<std::string> randomToken();

// The PKCE S256 challenge of a code verifier: SHA-256 of its ASCII text, encoded.
std::string codeChallenge(std::string_view verifier);

std::string base64UrlEncode(std::string_view bytes);
// Strict: the URL-safe alphabet only, no padding, no stray trailing bits.
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace veskar::google
