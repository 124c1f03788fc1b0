// Temporary: until its handlers are built, this module's commands decode
// their arguments like the real ones and reject with a clear text.
#include "bridge/args.h"
#include "vault/secure_session_commands.h"

namespace veskar {
namespace {
PreparedCall notYet() {
  return [] { return Outcome::failure("Este comando aún no está disponible en esta versión."); };
}
}  // namespace

void registerSecureSessionCommands(CommandTable& t, std::shared_ptr<VaultBackend>) {
  t.add("secure_session_get", RunsOn::EventThread, [](const Json& a) { ArgReader r("secure_session_get", a); return notYet(); });
  t.add("secure_session_set", RunsOn::EventThread, [](const Json& a) { ArgReader r("secure_session_set", a); r.string("token"); return notYet(); });
  t.add("secure_session_delete", RunsOn::EventThread, [](const Json& a) { ArgReader r("secure_session_delete", a); return notYet(); });
}

}  // namespace veskar
