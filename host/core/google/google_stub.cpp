// Temporary: until its handlers are built, this module's commands decode
// their arguments like the real ones and reject with a clear text.
#include "bridge/args.h"
#include "google/google_commands.h"

namespace veskar {
namespace {
PreparedCall notYet() {
  return [] { return Outcome::failure("Este comando aún no está disponible en esta versión."); };
}
}  // namespace

void registerGoogleCommands(CommandTable& t, GoogleSignInConfig) {
  t.add("google_auth_desktop", RunsOn::BlockingWorker, [](const Json& a) { ArgReader r("google_auth_desktop", a); r.string("clientId"); return notYet(); });
}

}  // namespace veskar
