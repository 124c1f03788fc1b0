#pragma once
// The platform credential vault behind the secure session commands. A backend
// only moves opaque secret bytes in and out of the one session entry; the
// commands own the text encoding, the limits and the messages, so every
// platform behaves the same.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace veskar {

// Secret bytes that are overwritten before their memory is released. Sized
// once and never grown, so no stray copy is left behind by a reallocation.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  SecretBytes(const void* data, std::size_t size);
  SecretBytes(SecretBytes&& other) noexcept = default;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { wipe(); }

  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool operator==(const SecretBytes& other) const { return bytes_ == other.bytes_; }

 private:
  void wipe();
  std::vector<unsigned char> bytes_;
};

// How a backend keeps the token's text.
enum class SecretEncoding {
  Utf8,     // the Secret Service stores text as UTF-8
  Utf16Le,  // the Windows Credential Manager blob, without terminator
};

// The store's two ways to fail, as the texts the page sees: there is no
// credential store to talk to at all, or the store answered with an error.
// `detail` is the system's error name, code or message.
inline Failure vaultUnreachable(const std::string& detail) {
  return Failure("Couldn't access platform secure storage: " + detail);
}
inline Failure vaultFailure(const std::string& detail) { return Failure("Platform secure storage failure: " + detail); }

// The one entry every backend works on: account "session:production" of the
// service "com.veskar.pos.desktop", named "session:production.com.veskar.pos.desktop".
std::string vaultService();
std::string vaultAccount();
std::string vaultTargetName();

class VaultBackend {
 public:
  virtual ~VaultBackend() = default;
  virtual SecretEncoding encoding() const = 0;
  // The stored secret; nullopt when the entry does not exist.
  virtual Result<std::optional<SecretBytes>> read() = 0;
  // Creates the entry or replaces its secret; there is only ever one entry.
  virtual Status write(const SecretBytes& secret) = 0;
  // Deletes the entry; a missing entry is not an error.
  virtual Status remove() = 0;
};

}  // namespace veskar
