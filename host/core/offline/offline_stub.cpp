// Temporary: until its handlers are built, this module's commands decode
// their arguments like the real ones and reject with a clear text.
#include "bridge/args.h"
#include "offline/offline_commands.h"

namespace veskar {
namespace {
PreparedCall notYet() {
  return [] { return Outcome::failure("Este comando aún no está disponible en esta versión."); };
}
}  // namespace

void registerOfflineCommands(CommandTable& t, std::filesystem::path) {
  for (const char* name : {"offline_initialize", "offline_enqueue", "offline_cache_put", "offline_list_ready_all", "offline_transition", "offline_queue_summary"})
    t.add(name, RunsOn::EventThread, [](const Json&) { return notYet(); });
  for (const char* name : {"offline_cache_get", "offline_list_ready"})
    t.add(name, RunsOn::Worker, [](const Json&) { return notYet(); });
}

}  // namespace veskar
