#pragma once
// Randomness, digests and password hashing (OpenSSL).
#include <string>
#include <string_view>

namespace veskar::crypto {

std::string randomBytes(std::size_t count);
std::string hex(std::string_view bytes);
std::string base64url(std::string_view bytes);
std::string sha256Hex(std::string_view data);

// Random version-4 UUID.
std::string uuid4();
// Stable UUID derived from a name (used for demo records so their ids survive a reset).
std::string uuidFromName(std::string_view name);
bool isUuid(std::string_view text);

// Session token: 32 random bytes, URL-safe Base64 (43 characters).
std::string newSessionToken();

// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>"
std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace veskar::crypto
