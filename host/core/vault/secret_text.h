#pragma once
// Conversions between the token's UTF-8 text and the bytes a vault stores.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vault/vault_backend.h"

namespace veskar {

// The number of UTF-16 code units of `utf8`; nullopt when it is not valid UTF-8.
std::optional<std::size_t> utf16Length(std::string_view utf8);

// `utf8` in the backend's encoding; nullopt when it is not valid UTF-8.
std::optional<SecretBytes> encodeSecret(std::string_view utf8, SecretEncoding encoding);

// Stored bytes back to UTF-8 text; nullopt when they are not valid text in
// that encoding (an odd UTF-16 length, an unpaired surrogate, bad UTF-8).
std::optional<std::string> decodeSecret(const SecretBytes& secret, SecretEncoding encoding);

// Overwrites the string's characters with zeros.
void wipeString(std::string& text);

}  // namespace veskar
