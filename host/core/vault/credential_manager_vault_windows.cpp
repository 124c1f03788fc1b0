// The session entry as a generic credential of the current user's Windows
// Credential Manager: target "session:production.com.veskar.pos.desktop",
// user name "session:production", the token as UTF-16LE bytes without
// terminator, enterprise persistence.
// wincred.h needs what windows.h declares, so the order is fixed.
// clang-format off
#include <windows.h>
#include <wincred.h>
// clang-format on

#include <memory>
#include <string>

#include "app/identity.h"
#include "vault/platform_vault.h"

namespace veskar {

namespace {

struct CredFreeDeleter {
  void operator()(CREDENTIALW* c) const { CredFree(c); }
};
using CredentialPtr = std::unique_ptr<CREDENTIALW, CredFreeDeleter>;

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

Failure lastError() {
  const DWORD code = GetLastError();
  const char* name = code == ERROR_NO_SUCH_LOGON_SESSION ? "ERROR_NO_SUCH_LOGON_SESSION"
                     : code == ERROR_INVALID_FLAGS       ? "ERROR_INVALID_FLAGS"
                     : code == ERROR_INVALID_PARAMETER   ? "ERROR_INVALID_PARAMETER"
                     : code == ERROR_BAD_USERNAME        ? "ERROR_BAD_USERNAME"
                                                         : nullptr;
  const std::string detail = name ? std::string(name) : "Windows error " + std::to_string(code);
  // No logon session: the user's credential store does not exist here.
  return code == ERROR_NO_SUCH_LOGON_SESSION ? vaultUnreachable(detail) : vaultFailure(detail);
}

class CredentialManagerVault final : public VaultBackend {
 public:
  SecretEncoding encoding() const override { return SecretEncoding::Utf16Le; }

  Result<std::optional<SecretBytes>> read() override {
    const std::wstring target = widen(vaultTargetName());
    CREDENTIALW* raw = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
      if (GetLastError() == ERROR_NOT_FOUND) return std::optional<SecretBytes>();
      return lastError();
    }
    CredentialPtr credential(raw);
    SecretBytes copy(credential->CredentialBlob, credential->CredentialBlobSize);
    // The system's copy of the blob is zeroed before it is released.
    if (credential->CredentialBlobSize > 0)
      SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    return std::optional<SecretBytes>(std::move(copy));
  }

  Status write(const SecretBytes& secret) override {
    std::wstring target = widen(vaultTargetName());
    std::wstring user = widen(vaultAccount());
    std::wstring comment = widen(std::string("VESKAR secure session store ") + identity::kVersion);
    CREDENTIALW credential{};
    credential.Flags = 0;
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.Comment = comment.data();
    credential.CredentialBlobSize = static_cast<DWORD>(secret.size());
    credential.CredentialBlob = const_cast<LPBYTE>(secret.data());
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    credential.AttributeCount = 0;
    credential.Attributes = nullptr;
    credential.TargetAlias = nullptr;
    credential.UserName = user.data();
    // Writing a credential with the same target replaces it.
    if (!CredWriteW(&credential, 0)) return lastError();
    return succeeded();
  }

  Status remove() override {
    const std::wstring target = widen(vaultTargetName());
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND) return lastError();
    return succeeded();
  }
};

}  // namespace

std::shared_ptr<VaultBackend> makePlatformVault() { return std::make_shared<CredentialManagerVault>(); }

}  // namespace veskar
