/*
 * Wraps OpenSSL for random bytes, SHA-256 and PBKDF2, and turns the raw bytes into text. Random
 * bytes feed the version-4 UUIDs, the session tokens and the password salts, while named UUIDs
 * come from a digest and so repeat for the same name. A stored password carries its own iteration
 * count and salt, which verifyPassword reads back to derive the hash again. OpenSSL failures in
 * the random source or the key derivation surface as runtime_error.
 */
#include "util/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace veskar::crypto {

namespace {
// Applies to new hashes only. Stored ones keep the count written in their text, so changing this
// leaves them verifiable.
constexpr int kIterations = 60000;

// Derives 32 bytes, the SHA-256 output size. It throws on failure so that the zero-filled buffer
// is never returned as a hash.
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  std::string out(32, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

// Odd length or a non-hex character gives an empty string, the same result as empty input, so
// callers must check the size themselves.
std::string unhex(std::string_view text) {
  std::string out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2) return {};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// Needs at least 16 bytes. The version is a digit character: '4' makes the high half of byte 6
// equal to 4, which becomes the first digit of the third group.
std::string formatUuid(std::string bytes, char version) {
  bytes[6] = static_cast<char>((bytes[6] & 0x0f) | ((version - '0') << 4));
  // Sets the top two bits to 10, the RFC variant, so the fourth group starts with 8, 9, a or b.
  bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
  std::string h = hex(bytes.substr(0, 16));
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20, 12);
}
}  // namespace

std::string randomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("RAND_bytes failed");
  return out;
}

std::string hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Reading as unsigned char keeps bytes above 0x7f from becoming negative table indexes.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0x0f]);
  }
  return out;
}

std::string base64url(std::string_view bytes) {
  static constexpr char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {table[(v >> 18) & 63], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
  }
  // The tail gets no '=' padding: one byte left gives two characters, two give three. A 32-byte
  // token is ten full groups plus two bytes, so 40 + 3 = 43 characters.
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {table[(v >> 18) & 63], table[(v >> 12) & 63]};
  } else if (i + 2 == bytes.size()) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {table[(v >> 18) & 63], table[(v >> 12) & 63], table[(v >> 6) & 63]};
  }
  return out;
}

std::string sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string uuid4() { return formatUuid(randomBytes(16), '4'); }

std::string uuidFromName(std::string_view name) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // The prefix is part of the hashed input, so changing it changes every id derived here. Only the
  // first 16 digest bytes are used.
  std::string input = "veskar-sandbox:" + std::string(name);
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
  return formatUuid(std::string(reinterpret_cast<const char*>(digest), 16), '5');
}

// Checks the shape alone, in either letter case; the version and variant digits are not examined.
bool isUuid(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

std::string newSessionToken() { return base64url(randomBytes(32)); }

std::string hashPassword(std::string_view password) {
  // A new salt for each call makes two hashes of the same password differ.
  std::string salt = randomBytes(16);
  return "pbkdf2_sha256$" + std::to_string(kIterations) + "$" + hex(salt) + "$" +
         hex(pbkdf2(password, salt, kIterations));
}

bool verifyPassword(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = stored.find('$', start);
    // Empty fields are kept, so a trailing '$' yields a fifth part and the text is refused below.
    parts.push_back(stored.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2_sha256") return false;
  // atoi gives 0 when the field does not start with a number, and the next test refuses it.
  int iterations = std::atoi(std::string(parts[1]).c_str());
  if (iterations <= 0) return false;
  std::string expected = unhex(parts[3]);
  std::string actual = pbkdf2(password, unhex(parts[2]), iterations);
  // The size test comes first because CRYPTO_memcmp reads actual.size() bytes from both sides. It
  // also refuses a hash field that unhex turned into an empty string. The comparison takes the
  // same time wherever the bytes differ.
  return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

}  // namespace veskar::crypto
