#pragma once
// The session entry in the freedesktop Secret Service (gnome-keyring, KWallet)
// through libsecret: one item with the attributes service and account,
// labelled with the entry's target name, in the default collection. The token
// is stored as UTF-8 text.
#include <libsecret/secret.h>

#include "vault/vault_backend.h"

namespace veskar {

// Items are matched by service and account alone, whatever wrote them.
const SecretSchema* sessionSecretSchema();

class SecretServiceVault final : public VaultBackend {
 public:
  SecretEncoding encoding() const override { return SecretEncoding::Utf8; }
  Result<std::optional<SecretBytes>> read() override;
  Status write(const SecretBytes& secret) override;
  Status remove() override;
};

}  // namespace veskar
