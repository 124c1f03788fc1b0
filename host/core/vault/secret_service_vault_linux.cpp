/*
 * Keeps the session secret in the Secret Service through libsecret's synchronous calls, which
 * block the calling thread until they finish. Reading, writing and removing address the item with
 * the same schema and the same two attributes; if one of them changed alone, it would miss what
 * the others stored. Each call's GError goes into an owning pointer, and toFailure sorts it into
 * an unreachable store or a failed operation.
 */
#include "vault/secret_service_vault_linux.h"

#include <openssl/crypto.h>

#include <memory>
#include <string>

#include "vault/platform_vault.h"

namespace veskar {

namespace {

// unique_ptr does not call its deleter for null, so a call that set no error needs no special
// case.
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct SecretValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// Errors that mean there is no Secret Service to talk to (no session bus, no
// provider of org.freedesktop.secrets, a keyring the user left locked) as
// opposed to a failure of a service that answered.
bool storeUnreachable(const GError* e) {
  // Any I/O error counts as unreachable whatever its code, whereas D-Bus errors count only when
  // listed below.
  if (e->domain == G_IO_ERROR) return true;
  if (e->domain == G_DBUS_ERROR) {
    switch (e->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_FILE_NOT_FOUND:
      case G_DBUS_ERROR_ADDRESS_IN_USE:
      case G_DBUS_ERROR_BAD_ADDRESS:
      case G_DBUS_ERROR_NO_NETWORK:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        return true;
      default:
        return false;
    }
  }
  // Errors from any other domain end here as false and are reported as ordinary failures.
  return e->domain == SECRET_ERROR && e->code == SECRET_ERROR_IS_LOCKED;
}

Failure toFailure(const ErrorPtr& e) {
  if (!e) return vaultFailure("unknown Secret Service error");
  // The message is copied because the GError still owns its text and frees it with itself.
  const std::string detail = e->message ? e->message : "unknown Secret Service error";
  return storeUnreachable(e.get()) ? vaultUnreachable(detail) : vaultFailure(detail);
}

}  // namespace

const SecretSchema* sessionSecretSchema() {
  // Built once on first use and kept for the life of the program, so the returned pointer stays
  // valid.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "com.veskar.pos.desktop.Session";
    // Without this flag libsecret would also compare the schema name, and an item stored under
    // another name would not be found.
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The null name ends the attribute list.
    s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

Result<std::optional<SecretBytes>> SecretServiceVault::read() {
  // Named locals keep the text behind the c_str() pointers alive during the call. The attribute
  // pairs are variadic, so their closing nullptr must stay.
  const std::string service = vaultService(), account = vaultAccount();
  GError* raw = nullptr;
  ValuePtr value(secret_password_lookup_binary_sync(sessionSecretSchema(), nullptr, &raw, "service", service.c_str(),
                                                    "account", account.c_str(), nullptr));
  ErrorPtr error(raw);
  // The error is tested first because a null value alone means only that no item exists, which is
  // a normal empty result.
  if (error) return toFailure(error);
  if (!value) return std::optional<SecretBytes>();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // The copy has to be made before the cleanse below, which zeroes the very bytes it reads.
  SecretBytes copy(bytes, length);
  // libsecret's own copy: cleared before it is released.
  if (length > 0) OPENSSL_cleanse(const_cast<gchar*>(bytes), length);
  return std::optional<SecretBytes>(std::move(copy));
}

Status SecretServiceVault::write(const SecretBytes& secret) {
  const std::string service = vaultService(), account = vaultAccount(), label = vaultTargetName();
  // secret_value_new copies into libsecret's non-pageable memory, wiped on release.
  const gchar* bytes = secret.size() > 0 ? reinterpret_cast<const gchar*>(secret.data()) : "";
  // The length is passed explicitly, so a secret containing zero bytes is stored whole.
  ValuePtr value(secret_value_new(bytes, static_cast<gssize>(secret.size()), "text/plain"));
  if (!value) return vaultFailure("could not hold the secret");
  GError* raw = nullptr;
  // Storing with the same attributes replaces the existing item's secret.
  secret_password_store_binary_sync(sessionSecretSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                                    nullptr, &raw, "service", service.c_str(), "account", account.c_str(), nullptr);
  // Success is judged by the error alone; the call's boolean result is not used.
  ErrorPtr error(raw);
  if (error) return toFailure(error);
  return succeeded();
}

Status SecretServiceVault::remove() {
  const std::string service = vaultService(), account = vaultAccount();
  GError* raw = nullptr;
  // FALSE without an error means there was nothing to delete, which is fine.
  secret_password_clear_sync(sessionSecretSchema(), nullptr, &raw, "service", service.c_str(), "account",
                             account.c_str(), nullptr);
  ErrorPtr error(raw);
  if (error) return toFailure(error);
  return succeeded();
}

std::shared_ptr<VaultBackend> makePlatformVault() { return std::make_shared<SecretServiceVault>(); }

}  // namespace veskar
