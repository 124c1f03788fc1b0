/*
 * Converts the secret between UTF-8 text and a vault's byte encoding, wipes buffers that held it,
 * and builds the names of the vault entry. Text is validated in both directions by walking its
 * code points. The UTF-16 conversions make two passes over the same input: the first validates and
 * measures, and the second writes into room of exactly that size without checking again.
 */
#include "vault/secret_text.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <cstring>

#include "app/identity.h"

namespace veskar {

SecretBytes::SecretBytes(const void* data, std::size_t size) : bytes_(size) {
  // An empty secret may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (size > 0) std::memcpy(bytes_.data(), data, size);
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    // The old secret is zeroed first, since replacing the buffer would release it uncleared. The
    // self-assignment test keeps an object from wiping its own content.
    wipe();
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

void SecretBytes::wipe() {
  // OPENSSL_cleanse is used because a plain memset before a release may be optimised away. The
  // size stays as it was.
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

void wipeString(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

// These names locate the stored entry, so a changed identifier or environment no longer finds a
// token saved under the old one.
std::string vaultService() { return identity::kIdentifier; }
std::string vaultAccount() { return std::string("session:") + identity::kEnvironment; }
std::string vaultTargetName() { return vaultAccount() + "." + vaultService(); }

namespace {

// Reads one code point at `pos` of strict UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF) and advances `pos`.
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos) {
  // The caller must ensure that `pos` is inside the string. On failure `pos` is left where it was.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  std::size_t extra;
  char32_t cp;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
  } else {
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
    // upwards would pass U+10FFFF.
    return std::nullopt;
  }
  // The remaining size includes the lead byte, so it must exceed `extra`.
  if (s.size() - pos <= extra) return std::nullopt;
  for (std::size_t i = 1; i <= extra; ++i) {
    const unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by `extra`, the smallest value that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return cp;
}

// Must agree with putUtf8, as decodeSecret reserves its output from this count.
std::size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

void putUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes UTF-16LE code points; calls `sink` for each. False on bad input.
template <class Sink>
bool forEachUtf16Le(const SecretBytes& bytes, Sink sink) {
  // An odd size cannot be whole units. Other errors surface during the walk, so `sink` may already
  // have received code points when false is returned.
  if (bytes.size() % 2 != 0) return false;
  const unsigned char* p = bytes.data();
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) { return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)); };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= units) return false;
      const char16_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      sink(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    } else {
      sink(u);
    }
  }
  return true;
}

}  // namespace

std::optional<std::size_t> utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    auto cp = nextUtf8(utf8, pos);
    if (!cp) return std::nullopt;
    units += *cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::optional<SecretBytes> encodeSecret(std::string_view utf8, SecretEncoding encoding) {
  // Needed for UTF-8 output too, where the count is unused but the validation matters.
  auto units = utf16Length(utf8);
  if (!units) return std::nullopt;
  if (encoding == SecretEncoding::Utf8) return SecretBytes(utf8.data(), utf8.size());

  // `put` does no bounds check; it relies on utf16Length counting two units for exactly the code
  // points split below.
  SecretBytes out(*units * 2);
  unsigned char* p = out.data();
  auto put = [&](char16_t u) {
    *p++ = static_cast<unsigned char>(u & 0xFF);
    *p++ = static_cast<unsigned char>(u >> 8);
  };
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = *nextUtf8(utf8, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 after the subtraction: the top bits give D83D, the low ten DE00.
      put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::optional<std::string> decodeSecret(const SecretBytes& secret, SecretEncoding encoding) {
  std::string out;
  if (encoding == SecretEncoding::Utf8) {
    std::string_view text(reinterpret_cast<const char*>(secret.data()), secret.size());
    if (!utf16Length(text)) return std::nullopt;
    out.assign(text);
    return out;
  }
  // Size the text first so it is written once, without reallocations that
  // would leave copies of the secret behind.
  std::size_t length = 0;
  if (!forEachUtf16Le(secret, [&](char32_t cp) { length += utf8Length(cp); })) return std::nullopt;
  out.reserve(length);
  // The result can be ignored because the same bytes passed the measuring walk.
  forEachUtf16Le(secret, [&](char32_t cp) { putUtf8(cp, out); });
  return out;
}

}  // namespace veskar
