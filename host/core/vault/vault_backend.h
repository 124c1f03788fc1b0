#pragma once
// The platform credential vault behind the secure session commands. A backend
// only moves opaque secret bytes in and out of the one session entry; the
// commands own the text encoding, the limits and the messages, so every
// platform behaves the same.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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

struct VaultError {
  enum class Kind {
    Unreachable,  // the user's credential store cannot be reached at all
    Failure,      // any other failure of the store
  };
  Kind kind = Kind::Failure;
  std::string detail;  // the system's error name, code or message
};

// A value or the store's error.
template <class T>
class VaultResult {
 public:
  VaultResult(T value) : state_(std::move(value)) {}
  VaultResult(VaultError error) : state_(std::move(error)) {}
  bool ok() const { return std::holds_alternative<T>(state_); }
  T& value() { return std::get<T>(state_); }
  const VaultError& error() const { return std::get<VaultError>(state_); }

 private:
  std::variant<T, VaultError> state_;
};

using VaultStatus = VaultResult<std::monostate>;
inline VaultStatus vaultOk() { return VaultStatus(std::monostate{}); }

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
  virtual VaultResult<std::optional<SecretBytes>> read() = 0;
  // Creates the entry or replaces its secret; there is only ever one entry.
  virtual VaultStatus write(const SecretBytes& secret) = 0;
  // Deletes the entry; a missing entry is not an error.
  virtual VaultStatus remove() = 0;
};

}  // namespace veskar
